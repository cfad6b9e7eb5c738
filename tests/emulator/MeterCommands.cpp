/*
 * Answers a control unit's meter commands from a device held in memory, so channel settings,
 * analyses, program times and recorded files can be set and read back. AddMeterCommands registers
 * one handler per command word; a handler parses the command's text, reads or changes the device
 * and returns the Reply. Handlers that need the device share one MeterDevice, while the channel
 * selection, unit types and card status live in the unit's DeviceState. Order matters through this
 * kept state: a setting goes to the channels or analyses selected before it, and a query answers
 * what was stored last.
 */
#include "tests/emulator/MeterCommands.h"

#include "tests/emulator/StandardCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace kivemu {

namespace {

using DevicePtr = std::shared_ptr<MeterDevice>;

// Words whose text the unit keeps per selected channel, and their queries.
const char* const kChannelWords[] = {"LPF", "RNG", "SSM", "CLK", "MRY", "MRY-", "TGL", "ADR", "ATT", "SEN", "VMD",
                                     "EQU", "CFF", "UNT", "RJC", "CAP", "R_O", "PNT", "FPS", "CDWF", "THD", "BFS",
                                     "OUTF", "HPF", "DMC", nullptr};

// The position is the operation number that "OPR" stores. AnalysisList tests for 2 (MAX/MIN) and 4
// (TIME), and HistogramBlock for 4 and 6 (RAIN), so the order must stay as it is.
const char* const kOperationNames[] = {"NONE OP", "PEAK/V", "MAX/MIN", "AMP", "TIME", "LEVEL", "RAIN", "FROM/TO"};

// The format must take exactly one int; a result longer than 63 characters is cut.
std::string Printf(const char* fmt, int a)
{
    char text[64];
    std::snprintf(text, sizeof text, fmt, a);
    return text;
}

// Collects the integers in a text and treats everything else as a separator, so "12/31 08:05"
// gives 12, 31, 8, 5. A fraction splits in two ("3.5" gives 3 and 5), and text without digits
// gives an empty list, which callers check before they index.
std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> out;
    const char* p = text.c_str();
    while (*p) {
        // A sign counts only directly before a digit. It also counts right after a number, so
        // "1-3" reads as 1 and -3, not as a range.
        const bool sign = (*p == '-' || *p == '+') && std::isdigit(static_cast<unsigned char>(p[1]));
        if (!sign && !std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        char* end = nullptr;
        out.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = end;
    }
    return out;
}

std::string Lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The selected channels, once each, in ascending order.
std::vector<int> Selected(const DeviceState& s)
{
    // The set both sorts and drops duplicates. Channels without a unit stay in, so callers that
    // must leave them out ask HasUnit.
    const std::set<int> unique(s.selection.begin(), s.selection.end());
    return {unique.begin(), unique.end()};
}

// Channels count from 1 and ports from 0, hence the subtraction before dividing; a unit type of 0
// marks an empty port.
bool HasUnit(const DeviceState& s, int channel)
{
    const int port = (channel - 1) / DeviceState::kChannelsPerPort;
    return port >= 0 && port < DeviceState::kPorts && s.unitTypes[static_cast<size_t>(port)] != 0;
}

// "SET?": one 7-character field per selected channel; a channel the unit
// does not have answers "ERRCH" and its number.
Reply ListSelection(const Command&, DeviceState& s)
{
    std::string line;
    for (int ch : Selected(s)) {
        if (!line.empty())
            line += ',';
        // Both forms fill seven characters: channel 5 gives "CH  005" or "ERRCH05". The remainder
        // keeps the error form at two digits, so channel 123 shows as "ERRCH23".
        line += HasUnit(s, ch) ? Printf("CH  %03d", ch) : Printf("ERRCH%02d", ch % 100);
    }
    return Reply::Line(line);
}

// Threshold pairs a mode other than "free" stands for.
std::pair<int, int> Thresholds(int mode)
{
    // The upper limit comes first and the lower second, the order in which Answer picks them
    // apart.
    switch (mode) {
    case 1: return {15, -15};
    case 2: return {100, -100};
    case 3: return {1000, -1000};
    case 4: return {2000, 800};
    case 5: return {3500, 1500};
    default: return {0, 0};
    }
}

// How the unit answers a stored text to its query.
std::string Answer(const std::string& word, const std::string& query, const std::string& stored)
{
    // The trigger level is stored with its direction letter last but answered with it first:
    // "100U" comes back as "U100".
    if (word == "TGL" && !stored.empty() && (stored.back() == 'U' || stored.back() == 'L'))
        return stored.back() + stored.substr(0, stored.size() - 1);
    // Leading blanks are dropped; a text of blanks only is answered as an empty field.
    if (word == "EQU") {
        const size_t first = stored.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : stored.substr(first);
    }
    // The stored text is the mode, then the upper and lower limit. The limits count only in mode
    // 0: "0,50,-20" answers 50 to "THDH?" and -20 to "THDL?", while mode 1 answers 15 and -15
    // whatever follows it. Missing numbers count as 0.
    if (word == "THD") {
        const std::vector<int> n = Numbers(stored);
        const int mode = n.empty() ? 0 : n[0];
        const std::pair<int, int> limits = mode != 0 ? Thresholds(mode)
                                                     : std::pair<int, int>{n.size() > 1 ? n[1] : 0, n.size() > 2 ? n[2] : 0};
        if (query == "THDM?")
            return std::to_string(mode);
        return std::to_string(query == "THDH?" ? limits.first : limits.second);
    }
    return stored;
}

// Keeps the text unparsed under the command word for each selected channel, even one without a
// unit; interpretation waits until Answer. The channel number less one is the index, so the
// selection must stay within the table.
Handler StoreForChannels(const DevicePtr& dev)
{
    return [dev](const Command& c, DeviceState& s) {
        auto& texts = dev->channelSettings[c.word];
        for (int ch : Selected(s))
            texts[static_cast<size_t>(ch - 1)] = c.text;
        return Reply::Line("OK");
    };
}

// The word names the stored setting, while c.word is the query that came in; they differ for
// "THDM?", "THDH?" and "THDL?", which all read "THD". Channels without a unit are left out here,
// unlike in "SET?".
Handler AnswerForChannels(const DevicePtr& dev, const std::string& word)
{
    return [dev, word](const Command& c, DeviceState& s) {
        // Uses find, so that a query for a word never set adds no entry.
        const auto it = dev->channelSettings.find(word);
        std::string line;
        bool first = true;
        for (int ch : Selected(s)) {
            if (!HasUnit(s, ch))
                continue;
            const std::string stored = it == dev->channelSettings.end() ? std::string() : it->second[static_cast<size_t>(ch - 1)];
            if (!first)
                line += ',';
            // A flag rather than a test for an empty line, because the first answer can itself be
            // empty (an "EQU" of blanks) and the comma after it must still appear.
            first = false;
            // An empty text counts as never set and answers "ERRCH".
            line += stored.empty() ? std::string("ERRCH") : Answer(word, c.word, stored);
        }
        return Reply::Line(line);
    };
}

// Accepts a command without changing any state.
Reply Ok(const Command&, DeviceState&)
{
    return Reply::Line("OK");
}

// ------------------------------------------------------------- analyses

std::vector<Analysis*> SelectedAnalyses(MeterDevice& d)
{
    std::vector<Analysis*> out;
    // "VDT" appends, so a number may be in the selection twice; the set makes a setting apply
    // once, and the range test keeps the index inside the analyses.
    for (int i : std::set<int>(d.analysisSelection.begin(), d.analysisSelection.end())) {
        if (i >= 1 && i <= MeterDevice::kChannels)
            out.push_back(&d.analyses[static_cast<size_t>(i - 1)]);
    }
    return out;
}

// Wraps a setter into a handler that runs it on the selected analyses. The setter gets at least
// one number, so it may read n[0] unchecked but must test the size before n[1]. With nothing
// selected the answer is still "OK".
Handler AnalysisWord(const DevicePtr& dev, void (*apply)(Analysis&, const std::vector<int>&))
{
    return [dev, apply](const Command& c, DeviceState&) {
        const std::vector<int> n = Numbers(c.text);
        if (n.empty())
            return Reply::Error(kErrParameter);
        for (Analysis* a : SelectedAnalyses(*dev))
            apply(*a, n);
        return Reply::Line("OK");
    };
}

// Finishes a list reply: the device's extra lines for this word go after the computed ones, and
// "END" must stay last as it closes the list.
Reply ListLines(const DevicePtr& dev, const std::string& word, std::vector<std::string> lines)
{
    const auto extra = dev->extraListLines.find(word);
    if (extra != dev->extraListLines.end())
        lines.insert(lines.end(), extra->second.begin(), extra->second.end());
    lines.push_back("END");
    Reply reply;
    reply.lines = std::move(lines);
    return reply;
}

// Shows "*" in place of a value that the analysis's operation does not use.
std::string Star(int v, bool shown)
{
    return shown ? std::to_string(v) : std::string("*");
}

Reply AnalysisList(const DevicePtr& dev, const std::string& word)
{
    std::vector<std::string> lines;
    char text[128];
    // Lists all analyses, not just the selected ones, so a line's position tells its frequency
    // number.
    for (const Analysis& a : dev->analyses) {
        if (word == "LST1") {
            std::snprintf(text, sizeof text, "%d,%d,0,0,0,0,0.0", a.fullScale, a.hysteresis);
        } else if (word == "LST4") {
            // The bound 8 must match the length of kOperationNames; numbers outside it show as
            // "NONE OP". Operation 4 with time base 10, input 3 and slices 20 and 0 gives "TIME
            // 10,3,0,0,20,0,0,0,0,0,0".
            const char* name = a.operation >= 0 && a.operation < 8 ? kOperationNames[a.operation] : "NONE OP";
            std::snprintf(text, sizeof text, "%-7s %s,%d,0,0,%d,%d,0,0,0,0,0", name, Star(a.timeBase, a.operation == 4).c_str(),
                          a.input, a.plusSlice, a.minusSlice);
        } else {
            std::snprintf(text, sizeof text, "%s", Star(a.offset, a.operation == 2).c_str());
        }
        lines.push_back(text);
    }
    return ListLines(dev, word, std::move(lines));
}

Reply ProgramList(const DevicePtr& dev)
{
    std::vector<std::string> lines;
    const std::vector<int> start = Numbers(dev->programStart);
    char text[64];
    // Anything but exactly four numbers, an empty text included, shows as a start that is not set.
    if (start.size() == 4)
        std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", start[0], start[1], start[2], start[3]);
    else
        std::snprintf(text, sizeof text, "**/** **:**");
    lines.push_back(text);
    for (const auto& t : {dev->measureTime, dev->intervalTime}) {
        // Only the last two numbers are padded: 1, 5, 0 becomes "1:05:00".
        std::snprintf(text, sizeof text, "%d:%02d:%02d", t[0], t[1], t[2]);
        lines.push_back(text);
    }
    lines.push_back(std::to_string(dev->cycles));
    return ListLines(dev, "LST6", std::move(lines));
}

// ------------------------------------------------------------------ files

RecordedFile* FindFile(MeterDevice& d, const std::string& name)
{
    // Compares whole names, extension included, without regard to case. The pointer is good only
    // until the file list changes.
    for (RecordedFile& f : d.files) {
        if (Lower(f.name) == Lower(name))
            return &f;
    }
    return nullptr;
}

// "HDB<n>": the counts of frequency number n as a block of 32-bit words,
// one per slice of both sides (each side twice but for the operations that
// count once).
Reply HistogramBlock(MeterDevice& d, const std::string& text)
{
    const std::vector<int> n = Numbers(text);
    if (n.size() != 1 || n[0] < 1 || n[0] > MeterDevice::kChannels)
        return Reply::Error(kErrParameter);
    const Analysis& a = d.analyses[static_cast<size_t>(n[0] - 1)];
    // Slices 10 and 5 make 15 words, doubled to 30 (120 bytes) unless the operation is 4 or 6.
    // Negative slice counts add nothing.
    int words = std::max(0, a.plusSlice) + std::max(0, a.minusSlice);
    if (a.operation != 4 && a.operation != 6)
        words *= 2;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < words; ++i) {
        // The counts are made up but predictable: frequency number 3 gives 3000, 3001, 3002 and so
        // on, so a reader can check each word's place.
        const uint32_t count = static_cast<uint32_t>(n[0]) * 1000u + static_cast<uint32_t>(i);
        // Writes the low byte first whatever the host's byte order: 3001 becomes B9 0B 00 00 in
        // hex.
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(count >> (8 * b)));
    }
    return Reply::Block(std::move(bytes));
}

// "RSV" empties the analysis selection, "VDT" adds to it, and the setters after them act on what
// is selected at that moment.
void AddAnalysisCommands(ControlUnit& unit, const DevicePtr& dev)
{
    unit.AddCommand("RSV", [dev](const Command&, DeviceState&) {
        dev->analysisSelection.clear();
        return Reply::Line("OK");
    });
    unit.AddCommand("VDT", [dev](const Command& c, DeviceState&) {
        const std::vector<int> n = Numbers(c.text);
        // Takes one number or a first and last: "3,5" adds 3, 4 and 5. A last number below the
        // first, or above the channel count, is refused before anything is added.
        if (n.empty() || n[0] < 1 || (n.size() > 1 && (n[1] < n[0] || n[1] > MeterDevice::kChannels)))
            return Reply::Error(kErrParameter);
        for (int i = n[0]; i <= (n.size() > 1 ? n[1] : n[0]); ++i)
            dev->analysisSelection.push_back(i);
        return Reply::Line("OK");
    });
    unit.AddCommand("OPH", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) { a.input = n[0]; }));
    unit.AddCommand("FUL", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) { a.fullScale = n[0]; }));
    unit.AddCommand("HYS", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) { a.hysteresis = n[0]; }));
    unit.AddCommand("MCL", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) { a.offset = n[0]; }));
    // Without a second number the earlier time base is kept, whereas "SLX" below sets a missing
    // minus side to 0.
    unit.AddCommand("OPR", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) {
        a.operation = n[0];
        if (n.size() > 1)
            a.timeBase = n[1];
    }));
    unit.AddCommand("SLX", AnalysisWord(dev, [](Analysis& a, const std::vector<int>& n) {
        a.plusSlice = n[0];
        a.minusSlice = n.size() > 1 ? n[1] : 0;
    }));
    unit.AddCommand("MEM", [dev](const Command& c, DeviceState&) {
        dev->memory = c.text;
        return Reply::Line("OK");
    });
    for (const char* word : {"LST1", "LST4", "LST5"})
        unit.AddCommand(word, [dev, w = std::string(word)](const Command&, DeviceState&) { return AnalysisList(dev, w); });
    unit.AddCommand("LST3", [dev](const Command&, DeviceState&) { return ListLines(dev, "LST3", {"1,2"}); });
    unit.AddCommand("LST6", [dev](const Command&, DeviceState&) { return ProgramList(dev); });
    unit.AddCommand("HDB", [dev](const Command& c, DeviceState&) { return HistogramBlock(*dev, c.text); });
}

void AddProgramCommands(ControlUnit& unit, const DevicePtr& dev)
{
    // The start is stored as it came and parsed only by ProgramList, so a malformed one is still
    // answered "OK".
    unit.AddCommand("PST", [dev](const Command& c, DeviceState&) {
        dev->programStart = c.text;
        return Reply::Line("OK");
    });
    // Builds a handler for either time field through a pointer to member. "1:30:00" stores 1, 30,
    // 0; any other count of numbers is refused and leaves the field as it was.
    auto three = [dev](std::array<int, 3> MeterDevice::*field) {
        return [dev, field](const Command& c, DeviceState&) {
            const std::vector<int> n = Numbers(c.text);
            if (n.size() != 3)
                return Reply::Error(kErrParameter);
            (*dev.*field) = {n[0], n[1], n[2]};
            return Reply::Line("OK");
        };
    };
    unit.AddCommand("PMA", three(&MeterDevice::measureTime));
    unit.AddCommand("PIV", three(&MeterDevice::intervalTime));
    unit.AddCommand("PCY", [dev](const Command& c, DeviceState&) {
        const std::vector<int> n = Numbers(c.text);
        if (n.size() != 1)
            return Reply::Error(kErrParameter);
        dev->cycles = n[0];
        return Reply::Line("OK");
    });
}

void AddFileCommands(ControlUnit& unit, const DevicePtr& dev)
{
    unit.AddCommand("FLN", [dev](const Command&, DeviceState&) {
        return Reply::Line(std::to_string(dev->files.size()) + "," + std::to_string(dev->fileNumber));
    });
    // "DIR" lists every recorded file, "DIR <name>.<ext>" only that one.
    unit.AddCommand("DIR", [dev](const Command& c, DeviceState&) {
        // Blanks between the word and the name are skipped; a name that matches no file gives a
        // list without file lines, not an error.
        const size_t first = c.text.find_first_not_of(' ');
        const std::string only = first == std::string::npos ? std::string() : Lower(c.text.substr(first));
        std::vector<std::string> lines;
        for (const RecordedFile& f : dev->files) {
            if (only.empty() || Lower(f.name) == only)
                lines.push_back(f.name + "," +
                                std::to_string(f.listedSize >= 0 ? f.listedSize : static_cast<int>(f.bytes.size())));
        }
        return ListLines(dev, "DIR", std::move(lines));
    });
    unit.AddCommand("DAT", [dev](const Command& c, DeviceState&) {
        const RecordedFile* f = FindFile(*dev, c.text);
        return f ? Reply::Block(f->bytes) : Reply::Error(kErrCommand);
    });
    // "DEL<name>" deletes the files of that name whatever their extension;
    // "DEL<name>*" every file whose name begins so.
    unit.AddCommand("DEL", [dev](const Command& c, DeviceState& s) {
        std::string name = Lower(c.text);
        const bool prefix = !name.empty() && name.back() == '*';
        if (prefix)
            name.pop_back();
        // A bare "DEL" or "DEL*" is refused, so an empty prefix cannot match the whole list.
        if (name.empty())
            return Reply::Error(kErrParameter);
        const auto matches = [&](const RecordedFile& f) {
            const std::string file = Lower(f.name);
            if (prefix)
                return file.compare(0, name.size(), name) == 0;
            // "a0001" matches both "A0001.hed" and "A0001.dat", "a0001.hed" only the first. A name
            // without a dot is compared whole, as rfind then returns npos.
            return file == name || file.substr(0, file.rfind('.')) == name;
        };
        // Moves the files to keep to the front in their old order; if nothing matched, the result
        // is the end and the command fails with the list unchanged.
        const auto gone = std::remove_if(dev->files.begin(), dev->files.end(), matches);
        if (gone == dev->files.end())
            return Reply::Error(kErrParameter);
        dev->files.erase(gone, dev->files.end());
        // Deleting may bring the card below its capacity, so the status is worked out again at
        // once.
        UpdateCardStatus(*dev, s);
        return Reply::Line("OK");
    });
}

void AddStatusCommands(ControlUnit& unit, const DevicePtr& dev)
{
    unit.AddCommand("STA1", [dev](const Command&, DeviceState& s) {
        std::string line = std::to_string(s.state) + "," + std::to_string(s.cardStatus);
        // The third number is left out while the program value is negative, so a reader must
        // accept two or three fields.
        if (dev->programValue >= 0)
            line += "," + std::to_string(dev->programValue);
        return Reply::Line(line);
    });
    // "CUN <n>,<value>" sets total n (1 or 2: the cycle count is total 1);
    // "CUN <n>?" answers both totals, eight characters each, the first one
    // first.
    unit.AddCommand("CUN", [dev](const Command& c, DeviceState&) {
        // The query is tested first because "1?" holds a single number and would fail the check
        // for setting. "2,500" sets the second total to 500.
        if (!c.text.empty() && c.text.back() == '?') {
            char text[32];
            std::snprintf(text, sizeof text, "%8d,%8d", dev->unitTotals[0], dev->unitTotals[1]);
            return Reply::Line(text);
        }
        const std::vector<int> n = Numbers(c.text);
        if (n.size() != 2 || (n[0] != 1 && n[0] != 2))
            return Reply::Error(kErrParameter);
        dev->unitTotals[n[0] - 1] = n[1];
        return Reply::Line("OK");
    });
}

} // namespace

// A file whose name is already listed, in any case, is replaced in its place, so the order of
// "DIR" stays. The card status is not touched; a caller that needs it current calls
// UpdateCardStatus.
void StoreRecordedFile(MeterDevice& device, RecordedFile file)
{
    const std::string name = Lower(file.name);
    const auto same = std::find_if(device.files.begin(), device.files.end(),
                                   [&](const RecordedFile& f) { return Lower(f.name) == name; });
    if (same != device.files.end())
        *same = std::move(file);
    else
        device.files.push_back(std::move(file));
}

void UpdateCardStatus(const MeterDevice& device, DeviceState& state)
{
    constexpr int kCardReady = 0, kCardFull = 60;
    // A capacity of 0 or less means no limit, and leaves the status as it was set elsewhere.
    if (device.cardCapacity <= 0)
        return;
    // Counts recordings by their header files, since one recording can leave several files. With a
    // capacity of 2, a second ".hed" makes the status 60, and deleting one brings it back to 0.
    const auto recordings = std::count_if(device.files.begin(), device.files.end(), [](const RecordedFile& f) {
        const std::string name = Lower(f.name);
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".hed") == 0;
    });
    state.cardStatus = recordings >= device.cardCapacity ? kCardFull : kCardReady;
}

void AddMeterCommands(ControlUnit& unit, const DevicePtr& device)
{
    unit.AddCommand("SET?", ListSelection);
    // Runs until the nullptr that closes the table, which must therefore stay last.
    for (const char* const* word = kChannelWords; *word; ++word) {
        unit.AddCommand(*word, StoreForChannels(device));
        unit.AddCommand(std::string(*word) + "?", AnswerForChannels(device, *word));
    }
    // These are no plain word plus "?", so the loop above does not cover them; they read the text
    // stored by "THD".
    for (const char* query : {"THDM?", "THDH?", "THDL?"})
        unit.AddCommand(query, AnswerForChannels(device, "THD"));
    // Reports "0" for each selected channel that has a unit: three of them give "0,0,0", none an
    // empty line.
    for (const char* check : {"CHK0", "CHK1", "CHK2", "CHK3", "CHK4", "CHK5"}) {
        unit.AddCommand(check, [](const Command&, DeviceState& s) {
            std::string line;
            for (int ch : Selected(s)) {
                if (HasUnit(s, ch))
                    line += line.empty() ? "0" : ",0";
            }
            return Reply::Line(line);
        });
    }
    for (const char* word : {"CAL", "CDO", "BAL", "ETG", "TRG"})
        unit.AddCommand(word, Ok);
    AddAnalysisCommands(unit, device);
    AddProgramCommands(unit, device);
    AddFileCommands(unit, device);
    AddStatusCommands(unit, device);
}

// The handlers hold the device by shared pointer, so it lives as long as they do, even past this
// object. The unit is held by reference and must outlive it.
MeterEmulator::MeterEmulator(ControlUnit& unit) : m_unit(unit), m_device(std::make_shared<MeterDevice>())
{
    AddMeterCommands(unit, m_device);
}

// Appends without looking for the same name, unlike StoreRecordedFile, and leaves the card status
// alone. Of two files with one name, "DAT" returns the first.
void MeterEmulator::AddFile(const std::string& name, const std::string& bytes, int listedSize)
{
    With([&](MeterDevice& d, DeviceState&) {
        d.files.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end()), listedSize});
    });
}

} // namespace kivemu
