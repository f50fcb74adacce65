// The custom level file against the files Mono's XmlSerializer wrote (tests/peer/vectors), both
// ways, and the reader's leniency and bounds.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/LevelXml.h"
#include "peer/MonoPeer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using K = PlaceableObjectTypes;

// Checks the custom level format in both directions. Levels built in code by Mixed, Teleporters
// and Special are written and compared with stored reference files, and reference files are read
// back and compared with the same levels. Inline XML passed through ReadText then fixes what the
// reader tolerates, where it places an error, and the two grades of failure: formatError, after
// which no level is kept, and problem, where the level is read but cannot be played. The last
// fixture writes files to a temporary folder and lets a .NET program print both versions.
const fs::path kVectors = fs::path(BM_TEST_FIXTURES) / ".." / "peer" / "vectors";

// Binary mode keeps carriage returns and byte order marks, which the comparisons depend on. A file
// that cannot be opened gives an empty string, so a missing vector shows up as a mismatch rather
// than a crash.
std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read takes a view of the bytes, not a copy; text belongs to the caller and outlives the call.
LevelRead ReadText(const std::string& text) {
  return LevelXml::Read({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

LevelObject Obj(K kind, float x, float y, float rotation) {
  LevelObject o;
  o.Name = kind;
  o.XCoordinate = x;
  o.YCoordinate = y;
  o.Rotation = rotation;
  return o;
}

// The levels the peer wrote, made here.
LevelSerializable Mixed() {
  LevelSerializable level;
  // The order matters: the negative zero is later looked up as LevelObjects[5]. The values stress
  // number formatting: 1.0000001 needs nine digits, 1e-6 an exponent, and 12345678 also lies
  // beyond the distance the game will play.
  level.LevelObjects = {Obj(K::Ship, -3.5f, -4.25f, 0.0f),
                        Obj(K::GoalMovable, 9.1f, 2.2f, 15.0f),
                        Obj(K::Pier1by4, 0.1f, -1.0000001f, 359.99f),
                        Obj(K::SpawnerNeutral, -9.0f, 4.0f, 90.0f),
                        Obj(K::DangerStatic, 1e-6f, 12345678.0f, 270.0f),
                        Obj(K::GoalStatic, -0.0f, 3.0f, 180.0f),
                        Obj(K::Pier1by2, 5.0f, -5.0f, 45.5f)};
  return level;
}

LevelSerializable Teleporters() {
  LevelSerializable level;
  level.LevelObjects = {Obj(K::Ship, 0.0f, 0.0f, 0.0f)};
  TeleporterInSerializable entry;
  // The cast assigns only the LevelObject part, so the teleporter's own number is untouched and is
  // set separately.
  static_cast<LevelObject&>(entry) = Obj(K::TeleportIn, -6.0f, 1.5f, 30.0f);
  // An entry names its exit by the exit's Index. Here 1 matches the second exit, at (8, -2), whose
  // Index is set below.
  entry.TeleporterOutIndex = 1;
  level.TeleportersIn = {entry};
  TeleporterOutSerializable first, second;
  static_cast<LevelObject&>(first) = Obj(K::TeleportOut, 4.0f, 6.0f, 0.0f);
  static_cast<LevelObject&>(second) = Obj(K::TeleportOut, 8.0f, -2.0f, 90.0f);
  second.Index = 1;
  level.TeleportersOut = {first, second};
  return level;
}

LevelSerializable Special() {
  LevelSerializable level;
  // A NaN is unequal to itself under float ==, so this level suits a comparison of written text
  // rather than of read objects.
  level.LevelObjects = {Obj(K::Pier1by1, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN())};
  return level;
}

TEST(LevelFileTest, WritesEveryLevelByteForByteAsTheSerializerDid) {
  const struct {
    const char* file;
    LevelSerializable level;
  } cases[] = {{"level-empty.xml", {}},
               {"level-mixed.xml", Mixed()},
               {"level-teleporters.xml", Teleporters()},
               {"level-special.xml", Special()}};
  // The whole text is compared, so indentation, attribute order, line ends and number formatting
  // are all part of the contract. A harmless-looking change to the writer fails here.
  for (const auto& c : cases)
    EXPECT_EQ(LevelXml::Write(c.level), FileText(kVectors / c.file)) << c.file;
}

TEST(LevelFileTest, ReadsTheSerializersFilesWhateverTheirLineEndsAndMarks) {
  const struct {
    const char* file;
    LevelSerializable level;
  } cases[] = {{"level-empty.xml", {}},
               {"level-mixed.xml", Mixed()},
               {"level-crlf-bom.xml", Mixed()},
               {"level-teleporters.xml", Teleporters()},
               {"level-stream.xml", Teleporters()}};
  for (const auto& c : cases) {
    // Two of the files must yield the same level as their plain counterparts: level-crlf-bom.xml
    // equals Mixed and level-stream.xml equals Teleporters.
    const LevelRead read = CustomLevelFile::Read(kVectors / c.file);
    EXPECT_FALSE(read.formatError) << c.file;
    EXPECT_EQ(read.level, c.level) << c.file;
  }
  // The mixed level stands too far out to be played; reading it is not refused for that.
  EXPECT_TRUE(CustomLevelFile::Read(kVectors / "level-mixed.xml").problem);
  // Negative zero keeps its sign through the file.
  EXPECT_TRUE(std::signbit(
      CustomLevelFile::Read(kVectors / "level-mixed.xml").level.LevelObjects[5].XCoordinate));
}

TEST(LevelFileTest, FloatsTakeSevenDigitsWhenTheyReadBackAndNineOtherwise) {
  // Worked example: 1.0000001f to seven digits is "1", which reads back as a different float, so
  // nine digits are used and give 1.00000012. 12345678 would likewise become 12345680. 1e7
  // survives seven digits and takes an exponent, because its power of ten reaches the digit count;
  // 12345678 with nine digits does not.
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0"},
               {-0.0f, "-0"},
               {0.1f, "0.1"},
               {1.0000001f, "1.00000012"},
               {12345678.0f, "12345678"},
               {1e7f, "1E+07"},
               {1e-5f, "1E-05"},
               {0.0001234f, "0.0001234"},
               {123.456f, "123.456"},
               {3.4028235e38f, "3.40282347E+38"},
               {1.401298e-45f, "1.401298E-45"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelXml::FormatSingle(c.value), c.text);
    // Float equality treats 0 and -0 alike, so this half does not prove the sign of a parsed "-0".
    // The signbit check on the mixed file does.
    EXPECT_EQ(LevelXml::ParseSingle(c.text), c.value) << c.text;
  }
  EXPECT_EQ(LevelXml::FormatSingle(std::numeric_limits<float>::infinity()), "INF");
  EXPECT_EQ(LevelXml::FormatSingle(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(LevelXml::FormatSingle(std::numeric_limits<float>::quiet_NaN()), "NaN");
  // What .NET's reader takes besides: blanks, a plus, an exponent, a leading point; not others.
  EXPECT_EQ(LevelXml::ParseSingle(" 1.5 "), 1.5f);
  EXPECT_EQ(LevelXml::ParseSingle("+2"), 2.0f);
  EXPECT_EQ(LevelXml::ParseSingle("1e3"), 1000.0f);
  EXPECT_EQ(LevelXml::ParseSingle(".5"), 0.5f);
  // A number beyond the float range, about 3.4e38, becomes infinity instead of being refused. Such
  // a level is then caught by the check for finite coordinates.
  EXPECT_EQ(LevelXml::ParseSingle("1e39"), std::numeric_limits<float>::infinity());
  // The C function strtof would take "0x10", "inf" and "nan", and stop quietly before the f of
  // "1.5f". A parser built on it needs extra checks to keep these out.
  for (const char* wrong : {"", "1,5", "0x10", "1.5f", "inf", "nan", "one"})
    EXPECT_EQ(LevelXml::ParseSingle(wrong), std::nullopt) << wrong;
}

TEST(LevelFileTest, ReadsLenientlyByNameSkippingWhatItDoesNotKnow) {
  // The unknown elements Notes and Comment and the unknown attribute Colour are passed over, and
  // the exits may come before the plain objects.
  const LevelRead read = ReadText(
      "<LevelSerializable><Notes>hello</Notes>"
      "<TeleportersOut><TeleporterOutSerializable Index='3' Name='TeleportOut' Colour='red'/>"
      "</TeleportersOut>"
      "<LevelObjects><LevelObject Rotation='90' Name='Pier1by1'/><Comment/>"
      "<LevelObject/></LevelObjects></LevelSerializable>");
  ASSERT_TRUE(read.playable());
  // Missing attributes take their defaults: the bare second element becomes a Ship at the origin
  // without rotation, and the first keeps zero coordinates.
  EXPECT_EQ(read.level.LevelObjects,
            (std::vector<LevelObject>{Obj(K::Pier1by1, 0, 0, 90), Obj(K::Ship, 0, 0, 0)}));
  ASSERT_EQ(read.level.TeleportersOut.size(), 1u);
  EXPECT_EQ(read.level.TeleportersOut[0].Index, 3);
  EXPECT_TRUE(read.level.TeleportersIn.empty()) << "a missing list is an empty one";
}

TEST(LevelFileTest, NamesTheLineAndTheReasonOfWhatItCannotRead) {
  const struct {
    std::string text;
    std::size_t line;
    const char* reason;
  } cases[] = {{"<LevelSerializable>\n<LevelObjects>\n", 2, "end"},
               {"<?xml version='1.0'?>\n<Level/>", 2, "not a LevelSerializable"},
               {"<LevelSerializable>\n <LevelObjects>\n  <LevelObject "
                "Name='Boat'/>\n</LevelObjects></LevelSerializable>",
                3, "\"Boat\" is not a kind"},
               {"<LevelSerializable><LevelObjects>\r\n<LevelObject Name='Ship'/>\r\n"
                "<LevelObject XCoordinate='1,5'/></LevelObjects></LevelSerializable>",
                3, "XCoordinate \"1,5\" is not a number"},
               {"<LevelSerializable><TeleportersOut>\n<TeleporterOutSerializable "
                "Index='x'/></TeleportersOut></LevelSerializable>",
                2, "Index \"x\" is not a whole number"},
               {"", 1, "No document element"}};
  for (const auto& c : cases) {
    const LevelRead read = ReadText(c.text);
    ASSERT_TRUE(read.formatError) << c.text;
    EXPECT_EQ(read.formatError->line, c.line) << c.text;
    EXPECT_THAT(read.formatError->reason, HasSubstr(c.reason)) << c.text;
    // In the fourth text a valid Ship precedes the broken object, and even that Ship must not
    // survive.
    EXPECT_EQ(read.level, LevelSerializable{}) << "nothing of a broken file is kept";
  }
}

TEST(LevelFileTest, ALevelTheGameCannotPlayReadsWithItsProblem) {
  std::string many = "<LevelSerializable><LevelObjects>";
  // The loop runs to kMaxObjects inclusive, which makes one object more than the limit.
  for (std::size_t i = 0; i <= LevelXml::kMaxObjects; ++i) many += "<LevelObject/>";
  many += "</LevelObjects></LevelSerializable>";
  // In the last case an element with Index 2 does exist, but its Name is Ship. Only an element
  // whose kind is TeleportOut counts as an exit, so the entry's target is missing.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {FileText(kVectors / "level-special.xml"), "not a finite number"},
      {"<LevelSerializable><LevelObjects>\n<LevelObject XCoordinate='1E+09'/></LevelObjects>"
       "</LevelSerializable>",
       "more than 100000 units"},
      {"<LevelSerializable><TeleportersIn>\n<TeleporterInSerializable TeleporterOutIndex='2'/>"
       "</TeleportersIn><TeleportersOut><TeleporterOutSerializable Name='TeleportOut' Index='1'/>"
       "<TeleporterOutSerializable Name='Ship' Index='2'/></TeleportersOut></LevelSerializable>",
       "exit 2 is not in the level"}};
  for (const auto& c : cases) {
    const LevelRead read = ReadText(c.text);
    EXPECT_FALSE(read.formatError) << c.text;
    ASSERT_TRUE(read.problem) << c.text;
    EXPECT_THAT(read.problem->reason, HasSubstr(c.reason));
  }
  // Too many objects is a formatError, not a problem: the read fails instead of returning an
  // oversized level.
  const LevelRead crowded = ReadText(many);
  ASSERT_TRUE(crowded.formatError);
  EXPECT_THAT(crowded.formatError->reason, HasSubstr("more than 1000 objects"));
  // An entry left unconnected in the editor is saved as such and plays as such.
  EXPECT_TRUE(ReadText("<LevelSerializable><TeleportersIn><TeleporterInSerializable "
                       "TeleporterOutIndex='-1'/></TeleportersIn></LevelSerializable>")
                  .playable());
}

class LevelFileDotNetTest : public peer::DotNetPeerTest {
 protected:
  void SetUp() override {
    // The process id and test name keep test runs that share the temporary directory out of each
    // other's files.
    folder_ = fs::temp_directory_path() /
              ("bm-level-peer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    // Where the .NET program cannot be built the test is skipped, not failed. The folder has to
    // exist first, as the build is placed in it.
    if (!mono_.Build(folder_, "Levels")) GTEST_SKIP() << mono_.error();
  }
};

TEST_F(LevelFileDotNetTest, DotNetReadsWhatTheGameWritesBackToEqualObjects) {
  for (const char* file :
       {"level-empty.xml", "level-mixed.xml", "level-teleporters.xml", "level-special.xml"}) {
    const LevelRead theirs = CustomLevelFile::Read(kVectors / file);
    // Asks about formatError and not playable(), because the mixed and special levels are readable
    // yet carry a problem.
    ASSERT_FALSE(theirs.formatError) << file;
    const fs::path ours = folder_ / file;
    std::string error;
    // Writing takes the level as it was read, infinities and NaN included, so an unplayable level
    // can still be stored.
    ASSERT_TRUE(CustomLevelFile::Write(ours, theirs.level, &error)) << error;
    // What .NET prints of the game's file is what it prints of its own.
    EXPECT_EQ(Print(ours), Print(kVectors / file)) << file;
  }
}

}  // namespace
}  // namespace game
