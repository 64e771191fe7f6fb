// Colour, material and texture blocks; description, user, internal string and command
// blocks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "KxFModelTestSupport.h"

using namespace kxftest;
using namespace kxfmodeltest;

// ------------------------------------------------------------------ colours and materials

TEST(KxFColorBlockTest, ValuesScalingAndClamping)
{
  // Parsing and reading have separate expected results, since a file can parse and still fail to
  // read. An id of -1 means the case has no ID to compare, and rgb stays empty where nothing is
  // read.
  struct Case {
    const char* name;
    const char* body;
    bool checks;
    bool parses;
    bool reads;
    std::vector<float> rgb;
    int id;
  };
  // Byte values are divided by 255, so 128 becomes about 0.502, while float values are cut to
  // 0..1: 1.5 gives 1 and -0.2 gives 0. With IDs a line needs four numbers, the ID first, so "1 2
  // 3" is refused when checks are on.
  const Case cases[] = {
      {"byte colours by default",
       "255 128 0\n",
       false,
       true,
       true,
       {1.0f, 128.0f / 255.0f, 0.0f},
       -1},
      {"float colours clamped",
       "%FLOAT_COLORS\n1.5 -0.2 0.5\n",
       false,
       true,
       true,
       {1, 0, 0.5f},
       -1},
      {"with IDs",
       "%WITH_ID\n%FLOAT_COLORS\n4 0.25 0.5 0.75\n",
       true,
       true,
       true,
       {0.25f, 0.5f, 0.75f},
       4},
      {"three values with IDs, checks on", "%WITH_ID\n1 2 3\n", true, false, false, {}, -1},
      {"unknown directive", "%RGB\n1 2 3\n", false, false, false, {}, -1},
      // The generic reader refuses zero rows.
      {"no colours", "%BYTE_COLORS\n", false, true, false, {}, -1},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("c.kxf"), Text(std::string("*COLORS 1\n") + c.body));
    Parsed r(dir.File("c.kxf"), c.checks);
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    auto* b = r.Get<KxFColorBlock>(2, 1);
    EXPECT_EQ(b->ReadBlock(), c.reads) << ErrorText(*b);
    if (!c.reads) continue;
    // Stops the test here on a wrong count, because the lines below index element 0.
    ASSERT_EQ(b->GetNumItems(), 1);
    EXPECT_NEAR(b->GetColors()[0].x, c.rgb[0], 1e-6f);
    EXPECT_NEAR(b->GetColors()[0].y, c.rgb[1], 1e-6f);
    EXPECT_NEAR(b->GetColors()[0].z, c.rgb[2], 1e-6f);
    if (c.id >= 0) EXPECT_EQ(b->GetIDs()[0], c.id);

    // Written and read again: the same colours.
    const std::string path = dir.File("w.kxf");
    // The block belongs to the reader r, so it is pointed at the writing parser just for this
    // call. The result is kept in ok so that the old parser is put back even when the write fails.
    ASSERT_TRUE(Write(path, Enc::Text, [&](KxFParser& p) {
      b->SetParser(&p);
      const bool ok = b->WriteBlock();
      b->SetParser(&r.parser);
      return ok;
    }));
    Parsed back(path);
    auto* w = back.Read<KxFColorBlock>(2, 1);
    ASSERT_NE(w, nullptr) << ReadBytes(path);
    // Green is the channel with a long fraction in the byte case, 128/255 = 0.50196..., so the
    // written text must keep enough digits to stay within 1e-6.
    EXPECT_NEAR(w->GetColors()[0].y, c.rgb[1], 1e-6f);
  }
}

// Covers three things in turn: values a file leaves out or repeats, the exact text the writer
// produces, and the messages for malformed lines.
TEST(KxFMaterialBlockTest, DirectivesAndRoundTrip)
{
  TempFolder dir;
  WriteBytes(dir.File("m.kxf"), Text("*MATERIALS 1\n%ALPHA 0.5\n*MATERIALS 2\n%DIFFUSE 1 0 0\n"
                                     "%DIFFUSE 0 1 0\n%SHININESS 20\n"));
  Parsed r(dir.File("m.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  auto* a = r.Read<KxFMaterialBlock>(3, 1);
  EXPECT_EQ(a->m_fAlpha, 0.5f);
  // The file gives material 1 nothing but an alpha, so 0.2 and 0.8 are the block's own defaults,
  // still in place after parsing.
  EXPECT_EQ(a->m_afAmbient[0], 0.2f);
  EXPECT_EQ(a->m_afDiffuse[2], 0.8f);
  auto* b = r.Read<KxFMaterialBlock>(3, 2);
  EXPECT_EQ(b->m_afDiffuse[0], 0.0f);  // the later line wins
  EXPECT_EQ(b->m_afDiffuse[1], 1.0f);
  EXPECT_EQ(b->m_fShininess, 20.0f);
  ASSERT_TRUE(Write(dir.File("w.kxf"), Enc::Text, [&](KxFParser& p) {
    b->SetParser(&p);
    const bool ok = b->WriteBlock();
    b->SetParser(&r.parser);
    return ok;
  }));
  // The whole file is compared, so the order of directives, the number format and the blank lines
  // are fixed by this test. Material 2 set just diffuse and shininess, yet all six directives are
  // written, the other four with their defaults.
  EXPECT_EQ(ReadBytes(dir.File("w.kxf")),
            "*KxF-1.00\n\n*MATERIALS 2\n%AMBIENT 0.2 0.2 0.2\n%DIFFUSE 0 1 0\n%SPECULAR 0 0 0\n"
            "%EMISSIVE 0 0 0\n%SHININESS 20\n%ALPHA 1\n\n");
  struct Case {
    const char* body;
    const char* error;
  };
  // Too many and too few parameters are both refused, and the message names the directive with the
  // count it expects. A line of bare numbers is an error as well, since this block holds nothing
  // but directives.
  for (const Case& c : {Case{"%SHININESS 1 2\n", "Not 1 parameter to %SHININESS section"},
                        Case{"%AMBIENT 1 2\n", "Not 3 parameters to %AMBIENT section"},
                        Case{"%EMISSIVE 1 2 3 4\n", "Not 3 parameters to %EMISSIVE section"},
                        Case{"0.5\n", "Unknown Identifier found in block."}}) {
    WriteBytes(dir.File("e.kxf"), Text(std::string("*MATERIALS 1\n") + c.body));
    Parsed e(dir.File("e.kxf"));
    EXPECT_FALSE(e.ok);
    EXPECT_NE(ErrorText(e.parser).find(c.error), std::string::npos) << ErrorText(e.parser);
  }
}

// ------------------------------------------------------------------ textures

TEST(KxFTextureBlockTest, HeadersAndPixelCounts)
{
  // Twelve bytes are exactly 2 x 2 pixels of 3 bytes. None of them is zero, as a zero would end
  // the literal early when the string is built from it.
  const std::string pixels = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
  // Builds a file with one texture block. The fields up to the height fill 96 bytes and the
  // category follows, so it is added from 100 bytes on; resize then pads 104 with zeros and cuts
  // 95 short. The data size is that of the bytes really present, whatever width and height claim.
  auto texture = [&](int headerSize, int width, int height, const std::string& data) {
    std::string h =
        Ints({headerSize, static_cast<int>(data.size())}) + C80("Wood") + Ints({width, height});
    if (headerSize >= 100) h += I32(1);
    h.resize(static_cast<size_t>(headerSize), '\0');
    return BinaryHeader() + BinaryBlock(19, 1, h, data);
  };
  struct Case {
    const char* name;
    std::string file;
    bool parses;
    bool reads;
    int category;
  };
  // The oversized cases still carry 12 bytes of pixels. 100000 x 100000 x 3 would need
  // 30,000,000,000 bytes. For 0x7FFFFFFF squared times 3, the low 32 bits are just 3, so a product
  // cut to 32 bits would seem to fit; that case fails if the arithmetic is narrowed.
  const Case cases[] = {
      {"96 bytes: category 0", texture(96, 2, 2, pixels), true, true, 0},
      {"100 bytes: category read", texture(100, 2, 2, pixels), true, true, 1},
      {"104 bytes: extra skipped", texture(104, 2, 2, pixels), true, true, 1},
      {"95 bytes refused", texture(95, 2, 2, pixels), false, false, 0},
      // Width x height x 3 is computed wide and must fit the section before allocating.
      {"size beyond the section", texture(100, 100000, 100000, pixels), true, false, 1},
      {"product past 32 bits", texture(100, 0x7FFFFFFF, 0x7FFFFFFF, pixels), true, false, 1},
      {"negative width", texture(100, -2, 2, pixels), true, false, 1},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("t.kxf"), c.file);
    Parsed r(dir.File("t.kxf"));
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find("Illegal header size found."), std::string::npos);
      continue;
    }
    auto* t = r.Get<KxFTextureBlock>(19, 1);
    // Category and name come from the header during parsing, so they are checked before ReadBlock
    // and hold even in cases whose pixels are refused.
    EXPECT_EQ(t->m_iCategory, c.category);
    EXPECT_EQ(Utf8(t->m_sName), "Wood");
    EXPECT_EQ(t->ReadBlock(), c.reads) << ErrorText(*t);
    if (!c.reads) {
      // A refused read must leave no buffer behind, so callers can test the pointer.
      EXPECT_EQ(t->GetTextureData(), nullptr);
      continue;
    }
    // Items are pixels, not bytes: 2 x 2 gives 4, while the comparison below covers all 12 bytes.
    EXPECT_EQ(t->GetNumItems(), 4);
    EXPECT_EQ(std::memcmp(t->GetTextureData(), pixels.data(), 12), 0);
  }
  // Text files hold no textures.
  WriteBytes(dir.File("x.kxf"), Text("*TEXTURES 1\n"));
  Parsed x(dir.File("x.kxf"));
  EXPECT_FALSE(x.ok);
  EXPECT_NE(ErrorText(x.parser).find("ASCII version of Textures Block is not implemented yet."),
            std::string::npos);
}

TEST(KxFTextureBlockTest, RoundTripAndInfo)
{
  TempFolder dir;
  // Text is left out because the format has no text form of textures.
  for (Enc e : kBinaryEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("t.kxf");
    const int w = 40, h = 50;  // 6000 bytes: compressed in compressed files
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFTextureBlock t(&p, 3);
      t.m_sName = KxString(u"Snap");
      t.m_iWidth = w;
      t.m_iHeight = h;
      t.m_iCategory = 1;
      // This refused write leaves an error on the block, which is why ClearError is called before
      // the second attempt.
      EXPECT_FALSE(t.WriteBlock());  // no pixels yet
      auto* data = new unsigned char[w * h * 3];
      // The pattern repeats every 251 bytes, which does not divide evenly into the 120-byte rows,
      // so neighbouring rows differ and shifted data would show.
      for (int i = 0; i < w * h * 3; i++) data[i] = static_cast<unsigned char>(i % 251);
      t.SetTextureData(data);
      t.ClearError();
      return t.WriteBlock();
    }));
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* t = r.Read<KxFTextureBlock>(19, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetNumItems(), w * h);
    // The last of the 6000 bytes, 5999 % 251 = 226, shows that the data came back to its very end.
    EXPECT_EQ(t->GetTextureData()[5999], 5999 % 251);
    const std::string info = Utf8(t->GetInfoText());
    EXPECT_NE(info.find("\nName: Snap\nSize: 40 x 50\nCategory: Snapshot (1)"), std::string::npos)
        << info;
    t->FreeBlock();
    EXPECT_EQ(t->GetTextureData(), nullptr);
  }
}

// ------------------------------------------------------------------ text blocks

TEST(KxFDescriptionBlockTest, TextBetweenBeginAndEnd)
{
  TempFolder dir;
  WriteBytes(
      dir.File("d.kxf"),
      Text(
          "*DESCRIPTION 1\n%BEGIN\nFirst line\n# a comment\nSecond line\n%END\n*NODES 1\n0 0 0\n"));
  Parsed r(dir.File("d.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  auto* d = r.Read<KxFDescriptionBlock>(4, 1);
  ASSERT_NE(d, nullptr);
  // Counts the lines of text kept: the comment line between them is dropped, and %BEGIN and %END
  // are not part of the text.
  EXPECT_EQ(d->GetNumItems(), 2);
  EXPECT_EQ(Utf8(d->GetDescription()), "First line\nSecond line\n");
  ASSERT_TRUE(Write(dir.File("w.kxf"), Enc::Text, [&](KxFParser& p) {
    d->SetParser(&p);
    const bool ok = d->WriteBlock();
    d->SetParser(&r.parser);
    return ok;
  }));
  Parsed back(dir.File("w.kxf"));
  ASSERT_TRUE(back.ok);
  // Uses Get without a ReadBlock call: the description is already complete once the file is
  // parsed.
  EXPECT_EQ(Utf8(back.Get<KxFDescriptionBlock>(4, 1)->GetDescription()),
            "First line\nSecond line\n");

  struct Case {
    const char* body;
    const char* error;
  };
  // A missing %END is noticed both when another block starts and when the file ends. Text ahead of
  // %BEGIN is an error of its own.
  for (const Case& c :
       {Case{"%BEGIN\ntext\n*NODES 1\n0 0 0\n", "No end of description block found. Missing %END"},
        Case{"%BEGIN\ntext\n", "No end of description block found. Missing %END"},
        Case{"text\n%END\n", "%BEGIN not found in *DESCRIPTION block"}}) {
    WriteBytes(dir.File("e.kxf"), Text(std::string("*DESCRIPTION 1\n") + c.body));
    Parsed e(dir.File("e.kxf"));
    EXPECT_FALSE(e.ok);
    EXPECT_NE(ErrorText(e.parser).find(c.error), std::string::npos) << ErrorText(e.parser);
  }
}

TEST(KxFCommandBlockTest, StepsAndCommands)
{
  struct Step {
    int number;
    float time;
    const char* name;
    std::vector<std::string> commands;
  };
  struct Case {
    const char* name;
    const char* body;
    std::vector<Step> steps;
  };
  // A block starts with an implicit step 1 at time 0. A %STEP before any command renumbers that
  // step instead of adding one, so the second case has one step. Later ones add a step even if the
  // previous is empty, as step 2 in the third case. A step set by %STEP has time FLT_MAX until
  // %STEPTIME gives another.
  const Case cases[] = {
      {"a step opened after a command",
       "%NAME \"Tour\"\nview front\n%STEP 5\n%STEPTIME 0.5\n%STEPNAME \"Two\"\nzoom 2\n",
       {{1, 0.0f, "", {"view front"}}, {5, 0.5f, "Two", {"zoom 2"}}}},
      {"leading step sets the first",
       "%STEP 3\nzoom 1\nzoom 2\n",
       {{3, FLT_MAX, "", {"zoom 1", "zoom 2"}}}},
      {"consecutive steps leave an empty one",
       "a\n%STEP 2\n%STEP 3\nb\n",
       {{1, 0.0f, "", {"a"}}, {2, FLT_MAX, "", {}}, {3, FLT_MAX, "", {"b"}}}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("c.kxf"), Text(std::string("*PYXANTCOMMANDS 1\n%STARTUP\n") + c.body));
    Parsed r(dir.File("c.kxf"));
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* b = r.Read<KxFPyxantCommandBlock>(14, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsStartup());
    // Items are steps, not commands: the second case holds two commands and counts 1.
    ASSERT_EQ(b->GetNumItems(), static_cast<int>(c.steps.size()));
    for (int s = 0; s < b->GetNumSteps(); s++) {
      const Step& want = c.steps[static_cast<size_t>(s)];
      EXPECT_EQ(b->GetStepNumber(s), want.number);
      EXPECT_EQ(b->GetStepTime(s), want.time);
      EXPECT_EQ(Utf8(b->GetStepName(s)), want.name);
      ASSERT_EQ(b->GetNumCommands(s), static_cast<int>(want.commands.size()));
      for (int k = 0; k < b->GetNumCommands(s); k++)
        EXPECT_EQ(Utf8(b->GetCommand(s, k)), want.commands[static_cast<size_t>(k)] + "\n");
    }
    // Command blocks can be read but not written, and the message is recorded on the block, not on
    // the parser.
    EXPECT_FALSE(b->WriteBlock());
    EXPECT_NE(ErrorText(*b).find("KxFPyxantCommandBlock::WriteBlock, not implemented yet"),
              std::string::npos);
  }
  WriteBytes(dir.File("e.kxf"), Text("*PYXANTCOMMANDS 1\n%PAUSE\n"));
  Parsed e(dir.File("e.kxf"));
  EXPECT_FALSE(e.ok);
  EXPECT_NE(ErrorText(e.parser).find("Illegal directive found."), std::string::npos);
  // The step limit.
  std::string many = "*PYXANTCOMMANDS 1\n";
  // Each pair puts a command in the current step and then asks for another, so with the implicit
  // first step the file asks for 10002 steps. It is refused while parsing.
  for (int i = 0; i < 10001; i++) many += "c\n%STEP 1\n";
  WriteBytes(dir.File("m.kxf"), Text(many));
  EXPECT_FALSE(Parsed(dir.File("m.kxf")).ok);
}

TEST(KxFInternalStringBlockTest, SizesAndDirectives)
{
  TempFolder dir;
  const KxString text(u"0123456789");
  for (Enc e : kEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("s.kxf");
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFInternalStringBlock s(&p, 40001);
      s.SetString(text);
      KxFInternalStringBlock u(&p, 2);
      u.SetString(KxString(u"Gr\u00fc\u00dfe"));
      // The order matters: the ten-character string must be the first block in the file for the
      // offsets below to hit it.
      return s.WriteBlock() && u.WriteBlock();
    }));
    if (e != Enc::Text) {
      // Ten characters: 10 bytes, or 14 with the size word of compressed files.
      const std::string bytes = ReadBytes(path);
      // The file header takes 16 bytes, or 24 with the extension of compressed files. The block
      // then starts with its type and ID, 4 bytes each, so its header size is at +8 and its data
      // size at +12.
      const size_t at = e == Enc::Compressed ? 24 : 16;
      EXPECT_EQ(Int32At(bytes, at + 8), 8);
      EXPECT_EQ(Int32At(bytes, at + 12), e == Enc::Compressed ? 14 : 10);
    }
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* s = r.Read<KxFInternalStringBlock>(21, 40001);
    ASSERT_NE(s, nullptr);
    // The text form is made of lines, so the string comes back with a newline it did not have; the
    // binary forms return it unchanged.
    EXPECT_EQ(Utf8(s->GetString()), e == Enc::Text ? "0123456789\n" : "0123456789");
    // The word takes 7 bytes in UTF-8, as two of its five letters need two bytes each, and substr
    // drops the newline added in text files. The expected literal is split because an e right
    // after \x9f would be read as another hex digit.
    EXPECT_EQ(Utf8(r.Read<KxFInternalStringBlock>(21, 2)->GetString()).substr(0, 7),
              "Gr\xc3\xbc\xc3\x9f"
              "e");
  }
  // In text files, leading directive lines are not part of the string.
  WriteBytes(dir.File("d.kxf"), Text("*INTERNALSTRING 1\n%CUTPLANE 1\n%ID 2\nplane data\n%kept\n"
                                     "*USER 1\nanything\n"));
  Parsed r(dir.File("d.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  // Directives are skipped just up to the first ordinary line, so the later %kept stays in the
  // string.
  EXPECT_EQ(Utf8(r.Read<KxFInternalStringBlock>(21, 1)->GetString()), "plane data\n%kept\n");
  EXPECT_NE(r.Read<KxFUserBlock>(20, 1), nullptr);
  // Binary header sizes outside 8..1024.
  WriteBytes(dir.File("h.kxf"), BinaryHeader() + BinaryBlock(21, 1, Ints({7, 0}), ""));
  EXPECT_FALSE(Parsed(dir.File("h.kxf")).ok);
}

TEST(KxFUserBlockTest, SkippedInBothEncodings)
{
  TempFolder dir;
  // The user block has a 12-byte header, one int longer than its two sizes, and 8 bytes of data.
  // The string block behind it can be found only if both lengths are skipped exactly.
  WriteBytes(dir.File("b.kxf"), BinaryHeader() +
                                    BinaryBlock(20, 3, Ints({12, 8, 99}), Ints({1, 2})) +
                                    BinaryBlock(21, 1, Ints({8, 2}), "ok"));
  Parsed r(dir.File("b.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  auto* u = r.Read<KxFUserBlock>(20, 3);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetNumItems(), 0);
  EXPECT_EQ(Utf8(r.Read<KxFInternalStringBlock>(21, 1)->GetString()), "ok");
  // Writing a user block writes nothing.
  ASSERT_TRUE(Write(dir.File("w.kxf"), Enc::Text,
                    [](KxFParser& p) { return KxFUserBlock(&p, 1).WriteBlock(); }));
  // WriteBlock still reports success, and the file holds just the header line and the blank line
  // after it.
  EXPECT_EQ(ReadBytes(dir.File("w.kxf")), "*KxF-1.00\n\n");
}
