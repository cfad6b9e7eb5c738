/*
 * Exercises the text form of the CAN database, in which ReadMessages turns a block of lines into
 * messages and signals and WriteMessages turns them back. The writer puts out the header line, but
 * the reader starts behind it, so written lines lose their first element before they are read
 * again. Unusable input meets one of three fates: a line is skipped, a field keeps its initial
 * value, or the whole block is refused with an exception that names the line. The closing test
 * damages a sample block in many ways and demands that whatever is accepted survives another round
 * trip.
 */
#include "canvoicegps/CanNodeArray.h"
#include "common/base/ZelException.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The array starts empty and next starts at 0, so after writing next must equal the number of
// lines. A direction without messages gives no lines at all, not even a header.
std::vector<std::string> Lines(const CCanNodeArray& db, bool send)
{
    fw::CStringArray lines;
    int next = 0;
    db.WriteMessages(send, lines, next);
    EXPECT_EQ(next, lines.GetSize());
    std::vector<std::string> out;
    for (const fw::CString& l : lines)
        out.push_back(l.str());
    return out;
}

// Every line gets its own line end, the last one included, as in a complete block.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Reads a block that follows its header line.
void Read(CCanNodeArray& db, bool send, const std::string& block)
{
    size_t pos = 0;
    db.ReadMessages(send, block, pos);
}

// Slots count from 1, so slot 3 becomes entry 2, and the second number on a slot line is the
// remote frame flag. Bit 31 of the identifier marks an extended message: 2432630785 is 0x80000000
// + 0x10FF0001. The BODY line ends in a blank because its node name is empty. Since the lines are
// compared literally, these blanks and the three-digit exponent in 1e-005 matter.
const std::vector<std::string> kReceiveBlock = {
    "[CAN_MESSAGE_RECEIVE]",
    "[CAN_SLOT_] 1 0",
    "[CAN_BO_] 291 ENGINE 8 ECU",
    "[CAN_SG_] RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0",
    "[CAN_SG_] TEMP : 23|8@0- (1,-40) [-40|215] \"C\" 0 3",
    "[CAN_SLOT_] 3 1",
    "[CAN_BO_] 2432630785 BODY 4 ",
    "[CAN_SG_] SPEED : 7|16@0+ (0.01,0) [0|655.35] \"km/h\" 2 1",
    "[CAN_SG_] FLAG : 16|1@1+ (1,0) [0|1] \" \" 0 0",
    "[CAN_SG_] TINY : 24|4@1- (1e-005,0) [0|0] \" \" 5 0",
    "[CAN_MESSAGE_END]",
};

// Slot 2 is the one left free between the receive messages in slots 1 and 3, so both blocks fit
// into one database.
const std::vector<std::string> kSendBlock = {
    "[CAN_MESSAGE_SEND]",
    "[CAN_SLOT_] 2 0",
    "[CAN_BO_] 1792 OUT 2 PC",
    "[CAN_SG_] CH12 : 7|16@0- (1,0) [0|0] \" \" 0 12",
    "[CAN_MESSAGE_END]",
};

// Two separate reads fill the same database, so reading the send block must leave the receive
// messages in place.
CCanNodeArray& Sample(CCanNodeArray& db)
{
    Read(db, CCanNodeArray::kReceive, Joined(std::vector<std::string>(kReceiveBlock.begin() + 1, kReceiveBlock.end())));
    Read(db, CCanNodeArray::kSend, Joined(std::vector<std::string>(kSendBlock.begin() + 1, kSendBlock.end())));
    return db;
}

TEST(CanDatabaseText, ReadThenWriteGivesTheSameLines)
{
    CCanNodeArray db;
    Sample(db);
    EXPECT_EQ(Lines(db, CCanNodeArray::kReceive), kReceiveBlock);
    EXPECT_EQ(Lines(db, CCanNodeArray::kSend), kSendBlock);

    const C463CanMesNode* engine = db.GetAt(0);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsStandard());
    EXPECT_EQ(engine->GetIdentifier(), 0x123u);
    const C463CanMesNode* body = db.GetAt(2);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsStandard());
    EXPECT_EQ(body->GetIdentifier(), 0x10FF0001u);
    EXPECT_TRUE(body->IsRemoteFrame());
    EXPECT_EQ(body->GetNodeName(), "");
    // Codes are not part of the text; they follow from the slot. Entry 2 starts at 300, so its
    // third signal gets 302.
    EXPECT_EQ(body->Signals().GetAt(0)->GetCode(), 300);
    EXPECT_EQ(body->Signals().GetAt(2)->GetCode(), 302);
    EXPECT_EQ(body->Signals().GetAt(2)->GetSign(), '-');
    EXPECT_TRUE(db.GetAt(1)->IsSend());
    // The last number on a signal line is the slot searched for, and the direction is part of the
    // search.
    EXPECT_EQ(db.FindSignalBySlot(3, CCanNodeArray::kReceive)->GetName(), "TEMP");
    EXPECT_EQ(db.FindSignalBySlot(12, CCanNodeArray::kSend)->GetName(), "CH12");
}

TEST(CanDatabaseText, WrittenTextReadsBackIntoAnEmptyDatabase)
{
    CCanNodeArray db;
    Sample(db);
    // A message and a signal nobody has named yet still make the trip.
    C463CanMesNode* unnamed = db.AddMessage(CCanNodeArray::kReceive);
    ASSERT_TRUE(unnamed->AddSignalFromText(" : 0|8@1- (1,0) [0|0] \"\" 0 0"));
    const std::vector<std::string> written = Lines(db, CCanNodeArray::kReceive);
    // The new message takes the first free entry, 3, and is therefore written last: its message
    // line, one signal line, then the end line. The two blanks after the 0 enclose the empty name,
    // and 2 is the initial data length.
    EXPECT_EQ(written[written.size() - 3], "[CAN_BO_] 0  2 ");

    CCanNodeArray again;
    Read(again, CCanNodeArray::kReceive, Joined(std::vector<std::string>(written.begin() + 1, written.end())));
    EXPECT_EQ(Lines(again, CCanNodeArray::kReceive), written);
    EXPECT_EQ(Lines(again, CCanNodeArray::kSend), std::vector<std::string>{});
}

TEST(CanDatabaseText, ReadingStopsAfterTheEndLine)
{
    CCanNodeArray db;
    const std::string text = "[CAN_SLOT_] 5 0\n[CAN_BO_] 5 M 1 \n[CAN_MESSAGE_END]\n[GPS_CYCLE] 1\n";
    size_t pos = 0;
    db.ReadMessages(CCanNodeArray::kReceive, text, pos);
    // The position must stop right behind the end line, so that the caller can go on with the
    // settings that follow. This block uses bare \n, while the written ones use \r\n.
    EXPECT_EQ(text.substr(pos), "[GPS_CYCLE] 1\n");
    EXPECT_NE(db.GetAt(4), nullptr);
}

TEST(CanDatabaseText, SlotOutsideTheDatabaseDropsItsLinesOnly)
{
    CCanNodeArray db;
    // Slot 65 lies just past the 64 entries. Its message and signal lines must go with it, since
    // signal X would otherwise end up in a neighbouring message. The next slot line makes the
    // reader store messages again.
    Read(db, CCanNodeArray::kReceive,
         "[CAN_SLOT_] 1 0\r\n[CAN_BO_] 1 KEPT 2 \r\n"
         "[CAN_SLOT_] 65 0\r\n[CAN_BO_] 2 LOST 2 \r\n[CAN_SG_] X : 0|8@1+ (1,0) [0|0] \" \" 0 0\r\n"
         "[CAN_SLOT_] 2 0\r\n[CAN_BO_] 3 NEXT 2 \r\n[CAN_MESSAGE_END]\r\n");
    ASSERT_NE(db.GetAt(0), nullptr);
    EXPECT_EQ(db.GetAt(0)->GetName(), "KEPT");
    ASSERT_NE(db.GetAt(1), nullptr);
    EXPECT_EQ(db.GetAt(1)->GetName(), "NEXT");
    EXPECT_EQ(db.GetAt(1)->Signals().GetSize(), 0);
}

TEST(CanDatabaseText, BlockCutShortLosesItsLastMessageOnly)
{
    struct Row {
        const char* name;
        const char* block;
        const char* rest; // what the caller reads on
    };
    // A message counts as complete only when another slot line or the end line follows. FIRST is
    // closed by the line for slot 5, but nothing closes LAST, although its own lines are whole. A
    // header of another block is left unread, so the caller finds it at the returned position.
    const Row rows[] = {
        {"text ends", "[CAN_SLOT_] 4 0\n[CAN_BO_] 4 FIRST 2 \n[CAN_SLOT_] 5 0\n[CAN_BO_] 5 LAST 2 \n", ""},
        {"next block begins", "[CAN_SLOT_] 4 0\n[CAN_BO_] 4 FIRST 2 \n[CAN_SLOT_] 5 0\n[CAN_BO_] 5 LAST 2 \n"
                              "[CAN_MESSAGE_SEND]\n[CAN_SLOT_] 6 0\n",
         "[CAN_MESSAGE_SEND]\n[CAN_SLOT_] 6 0\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCanNodeArray db;
        const std::string text = r.block;
        size_t pos = 0;
        db.ReadMessages(CCanNodeArray::kReceive, text, pos);
        ASSERT_NE(db.GetAt(3), nullptr);
        EXPECT_EQ(db.GetAt(3)->GetName(), "FIRST");
        EXPECT_EQ(db.GetAt(4), nullptr);
        EXPECT_EQ(text.substr(pos), r.rest);
    }
}

TEST(CanDatabaseText, LinesItCannotUseAreReadAsTheUnitReadsThem)
{
    struct Row {
        const char* name;
        const char* block; // after the header line
        const char* written; // the message of slot 1 as written back, "" when none
    };
    // Lines that are not understood do not end the message being read, so the message line after
    // them still counts. An unusable identifier stays 0 while the rest of its line is taken:
    // 2147483647 has bit 31 clear and is far above 29 bits. Without a slot number there is no
    // entry to fill, so the lines that follow are dropped.
    const Row rows[] = {
        {"unknown keyword is skipped", "[CAN_SLOT_] 1 0\n[CAN_XX_] 1\n[CAN_BO_] 9 NEW 2 \n[CAN_MESSAGE_END]\n",
         "9 NEW 2 "},
        {"foreign line is skipped", "[CAN_SLOT_] 1 0\nrubbish\n[CAN_BO_] 9 NEW 2 \n[CAN_MESSAGE_END]\n", "9 NEW 2 "},
        {"another settings key is skipped", "[CAN_SLOT_] 1 0\n[GPS_CYCLE] 1\n[CAN_BO_] 9 NEW 2 \n[CAN_MESSAGE_END]\n",
         "9 NEW 2 "},
        {"identifier not a number keeps 0", "[CAN_SLOT_] 1 0\n[CAN_BO_] x NEW 2 N\n[CAN_MESSAGE_END]\n", "0 NEW 2 N"},
        {"identifier beyond 29 bits keeps 0", "[CAN_SLOT_] 1 0\n[CAN_BO_] 2147483647 NEW 2 \n[CAN_MESSAGE_END]\n",
         "0 NEW 2 "},
        {"message line without node name", "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 8\n[CAN_MESSAGE_END]\n", "9 NEW 8 "},
        {"slot line without numbers drops its lines", "[CAN_SLOT_] one\n[CAN_BO_] 9 NEW 2 \n[CAN_MESSAGE_END]\n", ""},
        {"slot line without remote flag", "[CAN_SLOT_] 1\n[CAN_BO_] 9 NEW 2 \n[CAN_MESSAGE_END]\n", "9 NEW 2 "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCanNodeArray db;
        Read(db, CCanNodeArray::kReceive, r.block);
        const C463CanMesNode* m = db.GetAt(0);
        // A missing message is compared as empty text, which is how the row with the unusable slot
        // line expects it.
        EXPECT_EQ(m ? m->FormatBoLine().str() : std::string(), r.written);
    }
}

TEST(CanDatabaseText, SignalFieldsThatDoNotReadKeepTheirInitialValues)
{
    struct Row {
        const char* name;
        const char* fields;
        const char* written;
    };
    // A field that does not read falls back alone, and later fields are still taken if the text
    // goes on: with the sign *, only the sign returns to its initial '-', while factor, range,
    // unit and the last two numbers survive. In "A : 5|" the text ends, so everything after the
    // start bit keeps its initial value, including length 1.
    const Row rows[] = {
        {"cut in the range", "A : 0|8@1+ (1,0) [0", "A : 0|8@1+ (1,0) [0|0] \" \" 0 0"},
        {"cut after the start bit", "A : 5|", "A : 5|1@1- (1,0) [0|0] \" \" 0 0"},
        {"sign not + or -", "A : 0|8@1* (2,1) [0|9] \"rpm\" 1 2", "A : 0|8@1- (2,1) [0|9] \"rpm\" 1 2"},
        {"unknown unit", "A : 0|8@1+ (1,0) [0|0] \"furlong\" 0 0", "A : 0|8@1+ (1,0) [0|0] \" \" 0 0"},
        {"decimals not a number", "A : 0|8@1+ (1,0) [0|0] \" \" x 3", "A : 0|8@1+ (1,0) [0|0] \" \" 0 3"},
        {"no colon", "A 0|8@1+ (1,0) [0|0] \" \" 0 3", "A : 0|8@1+ (1,0) [0|0] \" \" 0 3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C463CanMesNode m;
        // Eight data bytes give a 64-bit frame, so no row comes near the frame limit.
        ASSERT_TRUE(m.ParseBoLine("1 M 8 "));
        ASSERT_TRUE(m.AddSignalFromText(r.fields));
        EXPECT_EQ(m.Signals().GetAt(0)->FormatSgLine().str(), r.written);
    }
}

// One block that has to be refused as a whole. Line numbers start at 1 with the first line after
// the header.
struct RefusedRow {
    const char* name;
    bool send;
    const char* block; // after the header line
    int line;          // the line the error names
};

// A row is shown by its name: without this the test's output would be a
// dump of its bytes, padding that nothing wrote among them.
void PrintTo(const RefusedRow& r, std::ostream* out)
{
    *out << r.name;
}

class CanDatabaseTextRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(CanDatabaseTextRefused, NamesTheLineAndChangesNothing)
{
    const RefusedRow& r = GetParam();
    CCanNodeArray db;
    // The database is filled first so that a partly applied block would show. Slot 1, which the
    // refused blocks address, already holds ENGINE.
    Sample(db);
    const std::vector<std::string> before = Lines(db, r.send);
    try {
        Read(db, r.send, r.block);
        // FAIL returns from the test function, so an accepted block does not reach the comparison
        // at the end.
        FAIL() << "accepted";
    } catch (const CZelException& e) {
        EXPECT_EQ(e.m_nErrorCode, 1);
        fw::CString message;
        ASSERT_TRUE(e.GetErrorMessage(message));
        // The message has to give the number directly before 行目, the Japanese for "line number",
        // as in "3行目".
        EXPECT_NE(message.Find((std::to_string(r.line) + "行目").c_str()), -1) << message;
    }
    EXPECT_EQ(Lines(db, r.send), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CanDatabaseTextRefused,
    ::testing::Values(
        RefusedRow{"StartBitBeyondTheFrame", false,
                   "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 8 \n[CAN_SG_] A : 64|8@1+ (1,0) [0|0] \" \" 0 0\n"
                   "[CAN_MESSAGE_END]\n",
                   3},
        RefusedRow{"LengthZero", false,
                   "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 8 \n[CAN_SG_] A : 0|0@1+ (1,0) [0|0] \" \" 0 0\n"
                   "[CAN_MESSAGE_END]\n",
                   3},
        RefusedRow{"LengthSixtyFive", false,
                   "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 8 \n[CAN_SG_] A : 0|65@1+ (1,0) [0|0] \" \" 0 0\n"
                   "[CAN_MESSAGE_END]\n",
                   3},
        RefusedRow{"ByteOrderTwo", false,
                   "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 8 \n[CAN_SG_] A : 0|8@2+ (1,0) [0|0] \" \" 0 0\n"
                   "[CAN_MESSAGE_END]\n",
                   3},
        RefusedRow{"DataLengthNine", false, "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 9 \n[CAN_MESSAGE_END]\n", 2},
        RefusedRow{"SendMessageOfFourBytes", true, "[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 4 \n[CAN_MESSAGE_END]\n", 2},
        RefusedRow{"RefusedAfterAForeignLine", false,
                   "rubbish\n[CAN_SLOT_] 1 0\n[CAN_BO_] 9 NEW 0 \n[CAN_MESSAGE_END]\n", 3}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Whatever text the reader takes, the database it makes writes back a text
// the reader takes again, and into the same database: every single-byte
// change of a sample block, and the block cut short anywhere, is tried.
TEST(CanDatabaseText, WhatIsReadWritesBackReadable)
{
    const std::string block = Joined(std::vector<std::string>(kReceiveBlock.begin() + 1, kReceiveBlock.end()));
    // Whole lines in the wrong place: a message line carrying a signal's
    // fields, an end line cut short.
    const std::string named[] = {
        "[CAN_SLOT_] 1 0\r\n[CAN_BO_] RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0\r\n[CAN_MESSAGE_END]\r\n",
        "[CAN_SLOT_] 1 0\r\n[CAN_BO_] 291 ENGINE 8 ECU\r\n[CAN_BO_] 7 : 0|16@1+ (1,0) [0|0] \"\" 0 0\r\n"
        "[CAN_MESSAGE_END]\r\n",
        "[CAN_SLOT_] 1 0\r\n[CAN_BO_] 291 ENGINE 8 ECU\r\n[CAN_MES",
        "[CAN_SLOT_] 1 0\r\n[CAN_BO_] 291 ENGINE 8 ECU\r\n[CAN_MES\r\n[CAN_SLOT_] 2 0\r\n[CAN_BO_] 5 B 1 \r\n"
        "[CAN_MESSAGE_END]\r\n",
    };
    // The zero byte is appended as a single character because a string literal would end at it
    // when converted to std::string.
    const std::string replacements = std::string(" []\n:|@\"x9-.(,)") + '\0' + "\r\t\x81";
    int tried = 0;
    std::vector<std::string> failures;
    for (size_t at = 0; at < block.size(); ++at) {
        for (char c : replacements) {
            // Operations 0 and 1 overwrite or insert every replacement character. Erasing and
            // cutting do not depend on the character, so they run only for the blank, once per
            // position instead of once per character.
            for (int op = 0; op < 4; ++op) {
                std::string text = block;
                if (op == 0)
                    text[at] = c;
                else if (op == 1)
                    text.insert(at, 1, c);
                else if (op == 2 && c == ' ')
                    text.erase(at, 1);
                else if (op == 3 && c == ' ')
                    text.resize(at);  // cut short anywhere
                else
                    continue;
                CCanNodeArray db;
                try {
                    Read(db, CCanNodeArray::kReceive, text);
                } catch (const CZelException&) {
                    continue;  // refused when read: fine
                }
                // Only accepted texts are counted, as a refused one never gets as far as the round
                // trip.
                ++tried;
                const std::vector<std::string> written = Lines(db, CCanNodeArray::kReceive);
                // With no messages there is no header line either, and begin() + 1 below would
                // step past the end of an empty vector.
                if (written.empty())
                    continue;
                CCanNodeArray again;
                try {
                    Read(again, CCanNodeArray::kReceive,
                         Joined(std::vector<std::string>(written.begin() + 1, written.end())));
                } catch (const CZelException&) {
                    failures.push_back("refused on the way back: " + Joined(written));
                    continue;
                }
                // The comparison is between two written forms, not with the damaged input, since
                // the reader may have skipped lines or replaced fields on the first pass.
                if (Lines(again, CCanNodeArray::kReceive) != written)
                    failures.push_back("read back otherwise: " + Joined(written));
            }
        }
    }
    // These texts go through the same round trip, but are not counted in tried. One that is
    // refused on the first read is fine here too.
    for (const std::string& text : named) {
        CCanNodeArray db;
        try {
            Read(db, CCanNodeArray::kReceive, text);
        } catch (const CZelException&) {
            continue;
        }
        const std::vector<std::string> written = Lines(db, CCanNodeArray::kReceive);
        if (written.empty())
            continue;
        CCanNodeArray again;
        try {
            Read(again, CCanNodeArray::kReceive, Joined(std::vector<std::string>(written.begin() + 1, written.end())));
            if (Lines(again, CCanNodeArray::kReceive) != written)
                failures.push_back("read back otherwise: " + Joined(written));
        } catch (const CZelException&) {
            failures.push_back("refused on the way back: " + Joined(written));
        }
    }
    // Guards against an empty success: if the reader refused nearly everything, there would be no
    // failures to collect either.
    EXPECT_GT(tried, 1000);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts, the first:\n" << failures.front();
}

} // namespace
