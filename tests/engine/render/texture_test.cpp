// Images read from files: their size comes at once, their pixels when first asked for (decoded
// ahead on the background workers when a drawing backend wants them), and pixels that do not
// decode are reported once and shown plain white.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture2D.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureLoadTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = test::FreshTestFolder("bm_texture");
    pixels = {Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255),
              Color32(10, 20, 30, 40), Color32(0, 0, 0, 0),     Color32(255, 255, 255, 128)};
    std::string error;
    ASSERT_TRUE(PngFile::Write(dir / "good.png", 3, 2, pixels, error)) << error;
    // The header and the size are there, the picture is not.
    std::ifstream in(dir / "good.png", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.png", std::ios::binary).write(bytes.data(), 40);
    std::ofstream(dir / "text.png") << "not a picture at all";
  }

  fs::path dir;
  std::vector<Color32> pixels;
};

TEST_F(TextureLoadTest, TheSizeComesAtOnceAndThePixelsWhenAskedForDecodedAheadOrNot) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when asked");
    Texture2D::decodeAhead = ahead;
    log.Clear();
    std::string error;

    const auto good = Texture2D::Load(dir / "good.png", error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->width(), 3);
    EXPECT_EQ(good->height(), 2);
    EXPECT_EQ(good->name(), "good");
    EXPECT_EQ(good->pixels32(), pixels);
    EXPECT_EQ(good->GetPixel32(2, 1), Color32(255, 255, 255, 128));

    // Cut short after its header: it loads at its size; only its pixels say what is wrong,
    // once, and it shows white.
    const auto cut = Texture2D::Load(dir / "cut.png", error);
    ASSERT_NE(cut, nullptr) << error;
    EXPECT_EQ(cut->width(), 3);
    EXPECT_FALSE(log.ContainsFragment(LogLevel::Error, "cut.png"));
    EXPECT_EQ(cut->pixels32(), std::vector<Color32>(6, Color32(255, 255, 255, 255)));
    cut->GetPixel32(0, 0);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cut.png: not a readable image"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "drawn as plain white instead"));

    EXPECT_EQ(Texture2D::Load(dir / "text.png", error), nullptr);
    EXPECT_NE(error.find("text.png: not a PNG image"), std::string::npos) << error;
    EXPECT_EQ(Texture2D::Load(dir / "missing.png", error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
  }
}

TEST_F(TextureLoadTest, NewPixelsReplaceTheFilesWithoutDecodingThem) {
  std::string error;
  const auto cut = Texture2D::Load(dir / "cut.png", error);
  ASSERT_NE(cut, nullptr) << error;
  const std::vector<Color32> mine(6, Color32(1, 2, 3, 4));
  EXPECT_TRUE(cut->SetPixels32(mine));
  EXPECT_EQ(cut->pixels32(), mine);
  cut->Reinitialize(2, 2, Color32(9, 9, 9, 9));
  EXPECT_EQ(cut->GetPixel32(1, 1), Color32(9, 9, 9, 9));
  EXPECT_TRUE(log.Lines(LogLevel::Error).empty()) << "the broken pixels were never wanted";
}

}  // namespace
}  // namespace engine
