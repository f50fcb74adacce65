// Opening a page in the system's browser, with a stand-in for xdg-open that writes down what it
// was given: the address arrives as one argument, as it stands, whatever shell characters it
// holds; only https:// addresses go out.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/WebBrowser.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test points the browser command at a small shell script that records its arguments in a
// file, opens an address and reads the record back. The command is shared by the whole process, so
// it is set before each test and put back to xdg-open afterwards. The log capture shows which
// refusals were reported.
class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    folder = test::FreshTestFolder("bm_browser");
    record = folder / "opened.txt";
    opener = folder / "fake-xdg-open";
    // The script writes to a second file and renames it when finished. Opened waits only for the
    // record to exist, so writing it in place could let a test read half of it.
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '"
                          << (folder / "partial").string() << "'\n"
                          << "mv '" << (folder / "partial").string() << "' '" << record.string()
                          << "'\n";
    // The stream creates a plain file; without the execute permission the script could not be
    // started.
    fs::permissions(opener, fs::perms::owner_all);
    WebBrowser::command = opener.string();
  }
  void TearDown() override {
    WebBrowser::command = std::string("xdg-open");
    fs::remove_all(folder);
    Log::SetConsole(true);
  }

  // The lines the stand-in wrote: the count of its arguments, then each.
  std::vector<std::string> Opened() {
    // The opener runs as a process of its own, so the record may appear some time after Open has
    // returned. If it never does, the result is an empty list.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder, record, opener;
  LogCapture log;
};

TEST_F(WebBrowserTest, TheAddressIsTheOneArgumentAsItStands) {
  const fs::path planted = folder / "planted";
  // The address may hold no spaces, so ${IFS} stands in for them: a shell would expand it and run
  // touch, leaving the planted file behind.
  const std::string url = "https://shop.example/buy?item=1;touch${IFS}" + planted.string() +
                          "&q=$(touch${IFS}" + planted.string() + ")|`id`'\"";
  ASSERT_TRUE(WebBrowser::Open(url)) << (log.entries().empty() ? "" : log.entries().back().text);
  // The leading "1" is the argument count, which shows that the address was not split.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(fs::exists(planted)) << "no shell ran any part of the address";
}

TEST_F(WebBrowserTest, OnlyHttpsAddressesAreOpenedAndAMissingProgramIsSaid) {
  for (const char* url : {"http://shop.example/", "file:///etc/passwd", "javascript:alert(1)",
                          "--help", "https://shop.example/a b", ""}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(WebBrowser::Open(url));
  }
  // One warning for each of the six addresses above, the empty one included.
  EXPECT_EQ(log.Count(LogLevel::Warning), 6u);

  // The address is a good one this time, so the failure can only come from starting the program.
  WebBrowser::command = (folder / "no-such-program").string();
  EXPECT_FALSE(WebBrowser::Open("https://shop.example/"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "could not be started"));
}

}  // namespace
}  // namespace engine
