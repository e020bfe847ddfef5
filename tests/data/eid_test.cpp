/*
 * Tests the eid text format: tokenize; readSection, which finds a named section in a file under
 * "dat/eid" and adds its key-value pairs to an EidSection; the getters that convert a stored
 * string; and EidWriter with serialize and writeFile. EidTest works in a temporary folder and
 * clears the log in SetUp, so `logged` sees only the test's own lines. The last tests write with
 * the writer and read the result back, showing what the format keeps and what it loses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data/eid.h"
#include "game/data/eid_writer.h"
#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

using Tokens = std::vector<std::string>;

class EidTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    vestrel::logHistory.clear();
  }

  // Reads `section` of a file made from `text` under "dat/eid/".
  EidSection read(const std::string& text, const std::string& section) {
    writeFile("dat/eid/test.eid", text);
    EidSection result;
    EXPECT_TRUE(readSection("test.eid", section, result));
    return result;
  }

  bool logged(const std::string& message) const { return caves_test::countLogged(message) > 0; }
};

// ---------------------------------------------------------------------------------------------
// Tokenizer

TEST(Tokenize, Cases) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  // Spaces, colons and semicolons separate tokens, a tab does not, and quotes and brackets group
  // text; inside brackets whitespace is dropped, so "[a, b,\tc\n]" gives "a,b,c". A trailing ";"
  // gives a final empty token, but "a  ::  b" gives only two tokens. A "]" inside quotes ends the
  // group: "a]b" splits in two.
  const std::vector<Case> cases = {
      {"", {""}},
      {"key : value;", {"key", "value", ""}},
      {"a:b;c:d", {"a", "b", "c", "d"}},
      {"name : \"two words: here;\";", {"name", "two words: here;", ""}},
      {"list : [a, b,\tc\n];", {"list", "a,b,c", ""}},
      {"list : [x:y;z];", {"list", "x:y;z", ""}},
      {"empty : [];", {"empty", "", ""}},
      {"empty : \"\";", {"empty", "", ""}},
      {"q : \"a]b\";", {"q", "a", "b", ""}},
      {"\tkey : 1;", {"\tkey", "1", ""}},
      {"pre\"quoted\" rest", {"prequoted", "rest"}},
      {"give STICK 5", {"give", "STICK", "5"}},
      {"a  ::  b", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokenize(c.text), c.tokens) << c.text;
}

// ---------------------------------------------------------------------------------------------
// Reading sections

TEST_F(EidTest, HeaderWhiteSpaceVariants) {
  // Spaces or tabs around the name and brace, and a trailing carriage return, all still open the
  // section.
  const std::vector<std::string> headers = {"STATS {", "STATS{", "  STATS  {  ", "\tSTATS\t{",
                                            "STATS {\r"};
  for (const std::string& header : headers) {
    const EidSection section = read(header + "\nhealth : 5;\n}\n", "STATS");
    EXPECT_EQ(section.getString("health"), "5") << header;
  }
}

TEST_F(EidTest, HeaderWithAnEntryDoesNotOpen) {
  // Text after the brace on the header line keeps the section from opening, so no values are read,
  // although the read still succeeds.
  EXPECT_TRUE(read("STATS { health : 5;\nhunger : 3;\n}\n", "STATS").values.empty());
}

TEST_F(EidTest, BodyEdgeCases) {
  struct Case {
    std::string body;
    std::string key;
    std::string value;
  };
  // A repeated key keeps its last value. A "]" inside quotes cuts "x]y" to "x" and leaves "y" as a
  // key with an empty value.
  const std::vector<Case> cases = {
      // Without its semicolon the value runs into the next key and the pairs shift.
      {"a : 1\nb : 2;\nc : 3;\n", "a", "1b"},
      {"a : 1\nb : 2;\nc : 3;\n", "2", "c"},
      // A tab is no separator: it starts the key.
      {"\tkey : 7;\n", "\tkey", "7"},
      {"list : [one, two, three];\n", "list", "one,two,three"},
      // A key with no value takes the next token; as the last entry it gets the empty text.
      {"a :;\nb : 2;\n", "a", "b"},
      {"a : 1;\nlast :;\n", "last", ""},
      {"e : [];\nafter : 1;\n", "after", "1"},
      {"e : \"\";\nafter : 1;\n", "after", "1"},
      {"q : \"x]y\";\n", "q", "x"},
      {"q : \"x]y\";\n", "y", ""},
      {"d : 1;\nd : 2;\n", "d", "2"},
      {"crlf : 4;\r\nnext : 5;\r\n", "crlf", "4"},
  };
  for (const Case& c : cases) {
    const EidSection section = read("S {\n" + c.body + "}\n", "S");
    // Expecting count 1 shows the key exists even where its value is the empty text.
    EXPECT_EQ(section.values.count(c.key), 1u) << c.body;
    EXPECT_EQ(section.getString(c.key), c.value) << c.body;
  }
}

TEST_F(EidTest, OnlyTheFirstOfTwoSectionsIsRead) {
  // A repeated header line before any closing brace lets reading go on, so b is read. The first
  // "}" ends the read, and the third section is never reached.
  const EidSection section = read("S {\na : 1;\nS {\nb : 2;\n}\nS {\nc : 3;\n}\n", "S");
  EXPECT_EQ(section.getString("a"), "1");
  EXPECT_EQ(section.getString("b"), "2");
  EXPECT_EQ(section.values.count("c"), 0u);
}

TEST_F(EidTest, UnterminatedSectionRunsToTheEnd) {
  // With no closing brace the read runs to the end of the file, taking the next header as entries:
  // "T" gets "{b", and "2" becomes a key with an empty value.
  const EidSection section = read("S {\na : 1;\nT {\nb : 2;\n", "S");
  EXPECT_EQ(section.getString("a"), "1");
  EXPECT_EQ(section.getString("T"), "{b");
  EXPECT_EQ(section.getString("2"), "");
}

TEST_F(EidTest, SeveralSectionsAndFreeTextShareAFile) {
  // Free text outside sections is skipped. An absent section still comes back named, with no
  // values.
  const std::string text = "notes here\nA {\nx : 1;\n}\nmore notes\nB {\nx : 2;\n}\n";
  EXPECT_EQ(read(text, "A").getString("x"), "1");
  EXPECT_EQ(read(text, "B").getString("x"), "2");
  const EidSection absent = read(text, "C");
  EXPECT_EQ(absent.name, "C");
  EXPECT_TRUE(absent.values.empty());
}

TEST_F(EidTest, MissingFileIsReportedAndLeavesTheSection) {
  EidSection section;
  section.values["kept"] = "1";
  // A missing file returns false and leaves both the name and the values that were already there
  // untouched.
  EXPECT_FALSE(readSection("nothing.eid", "S", section));
  EXPECT_TRUE(section.name.empty());
  EXPECT_EQ(section.values.size(), 1u);
  EXPECT_TRUE(logged("Attempting to read from file 'dat/eid/nothing.eid', but can't find file."));
}

// Something at the path that cannot be read as a file reads as empty and says so in red. Tests may
// run as root, who can read any file: /proc/self/mem stands for an unreadable one (its first bytes
// give an I/O error).
TEST_F(EidTest, AFolderOrAnUnreadableFileAtThePathReadsAsEmptyWithARedLine) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"folder", [this] { writeFile("dat/eid/bad.eid/inside", ""); }},
      {"unreadable file", [] { std::filesystem::create_symlink("/proc/self/mem", "dat/eid/bad.eid"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::remove_all("dat/eid");
    std::filesystem::create_directories("dat/eid");
    test.make();
    vestrel::logHistory.clear();
    EidSection section;
    // Unlike a missing file, a folder or an unreadable file returns true, names the section, gives
    // no values and logs a red line.
    EXPECT_TRUE(readSection("bad.eid", "S", section));
    EXPECT_EQ(section.name, "S");
    EXPECT_TRUE(section.values.empty());
    EXPECT_TRUE(
        logged(std::string(vestrel::kRed) + "Attempting to read from file 'dat/eid/bad.eid', but can't read it."));
  }
}

// readSection adds to the values it is given rather than replacing them.
TEST_F(EidTest, ReadingAddsToTheValuesItIsGiven) {
  writeFile("dat/eid/test.eid", "S {\nb : 2;\n}\n");
  EidSection section;
  section.values["a"] = "1";
  readSection("test.eid", "S", section);
  EXPECT_EQ(section.getString("a"), "1");
  EXPECT_EQ(section.getString("b"), "2");
}

// ---------------------------------------------------------------------------------------------
// Getters

TEST_F(EidTest, GetIntCases) {
  struct Case {
    std::string text;
    int32_t value;
    bool fails;
  };
  // Only the leading integer is read: "12abc" and "12.9" give 12, and leading spaces or a "+" are
  // allowed. No digits at all, or a value past int32 (e.g. 2147483648, one above the maximum),
  // gives -1 and logs.
  const std::vector<Case> cases = {
      {"42", 42, false},        {"-7", -7, false},          {"12abc", 12, false},
      {"  5", 5, false},        {"+3", 3, false},           {"12.9", 12, false},
      {"abc", -1, true},        {"", -1, true},             {"2147483647", 2147483647, false},
      {"2147483648", -1, true}, {"-2147483649", -1, true},  {"99999999999999999999", -1, true},
  };
  for (const Case& c : cases) {
    vestrel::logHistory.clear();
    EidSection section;
    section.values["k"] = c.text;
    EXPECT_EQ(section.getInt("k"), c.value) << c.text;
    EXPECT_EQ(logged("Error: getInt requires the value to be an int."), c.fails) << c.text;
  }
}

TEST_F(EidTest, GetFloatCases) {
  struct Case {
    std::string text;
    float value;
    bool fails;
  };
  // Hex text is read, so "0x10" gives 16. "1e999" overflows a float and fails like a word, giving
  // -1.
  const std::vector<Case> cases = {
      {"98.5", 98.5f, false}, {"0.5x", 0.5f, false}, {" -2", -2.0f, false},
      {"1e2", 100.0f, false}, {"0x10", 16.0f, false}, {"word", -1.0f, true},
      {"", -1.0f, true},      {"1e999", -1.0f, true},
  };
  for (const Case& c : cases) {
    vestrel::logHistory.clear();
    EidSection section;
    section.values["k"] = c.text;
    EXPECT_FLOAT_EQ(section.getFloat("k"), c.value) << c.text;
    EXPECT_EQ(logged("Error: getFloat requires the value to be a float."), c.fails) << c.text;
  }
}

TEST_F(EidTest, AbsentKeyFallbacks) {
  // Each getter on a missing key falls back without inserting the key, which is why a const
  // section works and `values` stays empty.
  const EidSection section;
  EXPECT_EQ(section.getString("none"), "");
  EXPECT_EQ(section.getInt("none"), -1);
  EXPECT_FLOAT_EQ(section.getFloat("none"), -1.0f);
  EXPECT_TRUE(section.getList("none").empty());
  EXPECT_FALSE(section.getBool("none"));
  EXPECT_TRUE(section.values.empty());
}

TEST_F(EidTest, GetListCases) {
  struct Case {
    std::string text;
    Tokens elements;
  };
  // Worked cases: "a,,b" gives "a" and ",b", since the empty element is not made and its comma
  // joins the next element; a trailing comma is dropped, and spaces are kept.
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", ",b"}},
      {"a,b,", {"a", "b"}},
      {",a", {",a"}},
      {"a, b", {"a", " b"}},
  };
  for (const Case& c : cases) {
    EidSection section;
    section.values["k"] = c.text;
    EXPECT_EQ(section.getList("k"), c.elements) << c.text;
  }
}

TEST_F(EidTest, ToBoolAcceptsExactlyTrueAndFalse) {
  EXPECT_TRUE(to_bool("true"));
  EXPECT_FALSE(to_bool("false"));
  EXPECT_FALSE(logged("to_bool requires"));
  // Only the exact lowercase words are accepted; anything else gives false and logs the error.
  for (const std::string text : {"True", " true", "1", ""}) {
    vestrel::logHistory.clear();
    EXPECT_FALSE(to_bool(text)) << text;
    EXPECT_TRUE(logged("Error: to_bool requires the string input to be either 'true' or 'false'."))
        << text;
  }
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST(EidWriter, SectionsInByteOrderAndEntriesByKind) {
  // serialize orders sections by bytes, so uppercase "STATS" comes before "boots". Within a
  // section, ints, strings, floats, pairs and lists come in that order. Lists come out in key
  // order, and a second list under a key already used is dropped. Floats print six decimals, a
  // pair is followed by a space, and the text ends with an extra newline.
  EidWriter writer;
  writer.addInt("weapon", "durability", 3);
  writer.addList("STATS", "savedRecipes", {"CHEST", "CAMPFIRE"});
  writer.addFloat("STATS", "health", 98.5f);
  writer.addString("STATS", "name", "Player One");
  writer.addIntPair("STATS", "position", 4, -5);
  writer.addInt("STATS", "thirst", -2);
  writer.addInt("BANDAGE", "amount", 2);
  writer.addInt("MATCH", "amount", 1);
  writer.addFloat("SETTINGS", "music", 1.0f);
  writer.addString("boots", "id", "LEATHER_BOOTS");
  writer.addList("STATS", "empty", {});
  writer.addList("STATS", "savedRecipes", {"ignored"});
  EXPECT_EQ(serialize(writer),
            "BANDAGE {\namount : 2;\n}\n"
            "MATCH {\namount : 1;\n}\n"
            "SETTINGS {\nmusic : 1.000000;\n}\n"
            "STATS {\nthirst : -2;\nname : \"Player One\";\nhealth : 98.500000;\n"
            "position : [4,-5]; \nempty : [];\nsavedRecipes : [CHEST,CAMPFIRE];\n}\n"
            "boots {\nid : \"LEATHER_BOOTS\";\n}\n"
            "weapon {\ndurability : 3;\n}\n"
            "\n");
}

TEST(EidWriter, EmptyWriterAndRepeatedKeys) {
  EidWriter writer;
  // An empty writer gives just the closing newline; unlike lists, a repeated int key is written
  // twice, in the order added.
  EXPECT_EQ(serialize(writer), "\n");
  writer.addInt("S", "k", 1);
  writer.addInt("S", "k", 2);
  EXPECT_EQ(serialize(writer), "S {\nk : 1;\nk : 2;\n}\n\n");
}

TEST_F(EidTest, RoundTripThroughTheReader) {
  EidWriter writer;
  writer.addInt("STATS", "x", -12);
  writer.addFloat("STATS", "warmth", 98.5f);
  writer.addFloat("STATS", "tiny", 0.0000001f);
  writer.addString("STATS", "name", "a: b; c");
  writer.addIntPair("STATS", "chunk", 250, 251);
  writer.addList("STATS", "savedRecipes", {"CHEST", "SPEAR"});
  writer.addString("BROKEN", "text", "x]y");
  writer.addList("STATS", "spaced", {"a b", "c,d"});
  std::filesystem::create_directories("dat/eid");
  ASSERT_TRUE(::writeFile("dat/eid/save.eid", writer));
  EXPECT_TRUE(logged("Wrote to file dat/eid/save.eid"));

  EidSection stats;
  ASSERT_TRUE(readSection("save.eid", "STATS", stats));
  EXPECT_EQ(stats.getInt("x"), -12);
  EXPECT_FLOAT_EQ(stats.getFloat("warmth"), 98.5f);
  // 0.0000001 printed with six decimals becomes 0.000000, so it reads back as 0.
  EXPECT_FLOAT_EQ(stats.getFloat("tiny"), 0.0f);
  EXPECT_EQ(stats.getString("name"), "a: b; c");
  // An int pair reads back as a two-element list.
  EXPECT_EQ(stats.getList("chunk"), (Tokens{"250", "251"}));
  EXPECT_EQ(stats.getList("savedRecipes"), (Tokens{"CHEST", "SPEAR"}));
  // What the format cannot hold does not come back as written.
  EXPECT_EQ(stats.getList("spaced"), (Tokens{"ab", "c", "d"}));
  EidSection broken;
  readSection("save.eid", "BROKEN", broken);
  // The quoted "]" ends the value on reading, so only "x" comes back.
  EXPECT_EQ(broken.getString("text"), "x");
}

TEST_F(EidTest, WriteFailureIsReportedNotAnnouncedAsDone) {
  EidWriter writer;
  writer.addInt("S", "k", 1);
  // The folder does not exist, so the write returns false and logs a failure, and no success line
  // is logged.
  EXPECT_FALSE(::writeFile("no/such/folder/save.eid", writer));
  EXPECT_TRUE(logged("Could not write file no/such/folder/save.eid"));
  EXPECT_FALSE(logged("Wrote to file"));
}

}  // namespace
