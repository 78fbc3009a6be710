// Serial numbers against an independent judge: the same counting done as whole-number
// arithmetic with Python's integers (fixtures/variables/serial_judge.py), across the
// alphabets, widths, wrap-arounds and 64-bit step counts, and the next job's start
// after the data change that follows a print.
#include "document/Document.h"
#include "document/SerialNumber.h"
#include "document/Variable.h"

#include "objects/LabelNo.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {


struct SerialCase {
    std::string alphabet;
    std::string value;
    std::int64_t steps;
};

std::vector<std::string> Judge(const std::vector<SerialCase>& cases)
{
    std::vector<std::string> args{"/usr/bin/python3", std::string(GLYPH_TEST_FIXTURES) + "/variables/serial_judge.py"};
    for (const SerialCase& c : cases) {
        args.push_back(c.alphabet);
        args.push_back(c.value);
        args.push_back(std::to_string(c.steps));
    }
    return test::RunProgramLines(std::move(args));
}

TEST(SerialJudge, StepsInEveryAlphabetUpToTheEdgesOf64Bits)
{
    const std::vector<std::string> alphabets{std::string(BuiltInSerialAlphabet(0)), std::string(BuiltInSerialAlphabet(1)),
                                             std::string(BuiltInSerialAlphabet(2)), std::string(BuiltInSerialAlphabet(3)),
                                             "XY", "甲乙丙丁"};
    const std::vector<std::string> values{
        "0", "9", "0001", "A-09", "A-99", "LOT-0000", "Z", "AZZ", "x-AA", "0Z", "FF", "ZZ9F",
        "18446744073709551615", "9223372036854775807", "P9223372036854775807", "YYYY", "x-XY",
        "甲", "丁丁", "号乙丙", "ABC", "",
    };
    const std::int64_t steps[] = {1, -1, 2, -2, 7, 10, -10, 16, 26, 36, 99, 100, -101, 1000, 65535, -65536,
                                  INT32_MAX, INT32_MIN, std::int64_t{INT32_MAX} * INT32_MAX,
                                  std::int64_t{INT32_MIN} * INT32_MAX, INT64_MAX, INT64_MIN + 1, INT64_MIN};
    std::vector<SerialCase> cases;
    for (const std::string& alphabet : alphabets)
        for (const std::string& value : values)
            for (std::int64_t s : steps)
                cases.push_back({alphabet, value, s});
    const std::vector<std::string> judged = Judge(cases);
    ASSERT_EQ(judged.size(), cases.size()) << "python3 judges every case";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SerialCase& c = cases[i];
        EXPECT_EQ(StepSerial(c.value, c.alphabet, c.steps), judged[i])
            << c.value << " + " << c.steps << " in " << c.alphabet;
    }
}

CLabelNo Label(int index, int label)
{
    CLabelNo no;
    no.m_nIndex = index;
    no.m_nLabel = label;
    return no;
}

std::unique_ptr<CVariable> Serial(int base, const char* start, int step, int repeat, int mode)
{
    auto serial = std::make_unique<CVariable>(VARKIND_SERIAL);
    serial->m_strValue = start;
    serial->m_nSerialBase = base;
    serial->m_nStep = step;
    serial->m_nRepeat = repeat;
    serial->m_nSerialMode = mode;
    return serial;
}

// The serials a job prints: every label of the job by its counters, copies together.
void PrintJob(const CVariable& serial, int quantity, int copies, std::vector<std::string>& printed)
{
    for (int index = 0; index < quantity * copies; ++index) {
        const CLabelNo label = Label(index, index / copies);
        printed.push_back(serial.GetSerialAt(&label));
    }
}

// The data change after printing: the counters of the label after the job's last.
void AdvanceAfterJob(CVariable& serial, int quantity, int copies)
{
    const CLabelNo end = Label(quantity * copies, quantity);
    serial.AdvanceSerial(&end);
}

// Two jobs with the data change after printing in between show the labels one job of
// both quantities shows: no serial is printed twice and none is skipped.
TEST(SerialJudge, TheNextJobStartsWhereThisOneEnded)
{
    const struct {
        int base;
        const char* start;
        int step;
        int repeat;
        int mode;
        int copies;
        int quantity;
    } runs[] = {
        {SERIALBASE_DECIMAL, "0001", 1, 1, SERIALMODE_LABELS, 1, 5},
        {SERIALBASE_DECIMAL, "0098", 1, 1, SERIALMODE_LABELS, 1, 3},
        {SERIALBASE_DECIMAL, "98", 1, 1, SERIALMODE_LABELS, 2, 3},
        {SERIALBASE_DECIMAL, "LOT-0007", 3, 2, SERIALMODE_LABELS, 3, 4},
        {SERIALBASE_DECIMAL, "0003", -1, 1, SERIALMODE_LABELS, 1, 3},
        {SERIALBASE_DECIMAL, "0010", 1, 3, SERIALMODE_PRINTED, 3, 4},
        {SERIALBASE_LETTERS, "AY", 1, 1, SERIALMODE_PRINTED, 3, 2},
        {SERIALBASE_HEX, "00FE", 1, 2, SERIALMODE_LABELS, 1, 8},
        {SERIALBASE_BASE36, "0ZZ", 5, 1, SERIALMODE_PRINTED, 1, 4},
    };
    for (const auto& run : runs) {
        const std::unique_ptr<CVariable> owned = Serial(run.base, run.start, run.step, run.repeat, run.mode);
        CVariable& serial = *owned;
        std::vector<std::string> printed;
        PrintJob(serial, run.quantity, run.copies, printed);
        AdvanceAfterJob(serial, run.quantity, run.copies);
        PrintJob(serial, run.quantity, run.copies, printed);

        // The same labels as one run of both jobs, counted by the judge.
        std::vector<SerialCase> cases;
        for (int index = 0; index < 2 * run.quantity * run.copies; ++index) {
            const int counter = run.mode == SERIALMODE_LABELS ? index / run.copies : index;
            cases.push_back({serial.GetSerialAlphabet(), run.start, std::int64_t{counter / run.repeat} * run.step});
        }
        const std::vector<std::string> judged = Judge(cases);
        ASSERT_EQ(judged.size(), cases.size());
        EXPECT_EQ(printed, judged) << run.start << " step " << run.step << " repeat " << run.repeat << " mode "
                                   << run.mode;
    }

    // A job that ends inside a group of repeated values: the stored start holds no
    // place within a group, so the next job starts that value's group again.
    const std::unique_ptr<CVariable> serial = Serial(SERIALBASE_DECIMAL, "0001", 1, 2, SERIALMODE_LABELS);
    std::vector<std::string> printed;
    PrintJob(*serial, 3, 1, printed);
    AdvanceAfterJob(*serial, 3, 1);
    PrintJob(*serial, 3, 1, printed);
    EXPECT_EQ(printed, (std::vector<std::string>{"0001", "0001", "0002", "0002", "0002", "0003"}));
}

// A printer that counts a serial itself prints rows of `columns` labels; each row's
// fields start at the values of the job's first labels, every row is printed
// `repeat` times (GetPrinterRepeat) and the counter then adds the step
// (GetPrinterStep) to each field. Those labels must show what the program computes
// for the same labels, or a job sent to such a printer repeats or skips serials.
TEST(SerialJudge, APrinterCountedSerialShowsWhatTheProgramComputes)
{
    const struct {
        int mode, quantity, copies, columns, repeat, step;
    } jobs[] = {
        {SERIALMODE_LABELS, 6, 1, 1, 1, 1},  {SERIALMODE_LABELS, 6, 2, 1, 1, 1},
        {SERIALMODE_LABELS, 6, 2, 2, 1, 1},  {SERIALMODE_LABELS, 8, 1, 4, 1, 3},
        {SERIALMODE_LABELS, 6, 2, 1, 3, 1},  {SERIALMODE_LABELS, 6, 1, 2, 2, -1},
        {SERIALMODE_PRINTED, 1, 6, 1, 1, 1}, {SERIALMODE_PRINTED, 1, 6, 1, 2, 1},
        {SERIALMODE_PRINTED, 1, 8, 2, 1, 1}, {SERIALMODE_PRINTED, 1, 8, 2, 2, 5},
        {SERIALMODE_PRINTED, 1, 12, 3, 1, 1}, {SERIALMODE_PRINTED, 1, 12, 2, 4, -2},
    };
    for (const auto& job : jobs) {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nQuantity = job.quantity;
        format.m_nCopies = job.copies;
        format.m_nColumns = job.columns;
        CVariable& serial = *doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
        serial.m_strValue = "5000";
        serial.m_nSerialMode = job.mode;
        serial.m_nRepeat = job.repeat;
        serial.m_nStep = job.step;
        const int repeat = serial.GetPrinterRepeat();
        const std::string name = "mode " + std::to_string(job.mode) + ", " + std::to_string(job.quantity) + " x " +
                                 std::to_string(job.copies) + " copies, " + std::to_string(job.columns) +
                                 " columns, repeat " + std::to_string(job.repeat);
        if (repeat < 1)
            continue; // the program computes every label itself
        const int step = serial.GetPrinterStep(repeat);
        const auto programValue = [&](int index) {
            const CLabelNo label = Label(index, index / job.copies);
            return std::stoi(serial.GetSerialAt(&label));
        };
        // The labels of the whole sets of rows, which the printer counts.
        const int perSet = job.columns * repeat;
        const int counted = job.quantity * job.copies / perSet * perSet;
        for (int index = 0; index < counted; ++index) {
            const int row = index / job.columns;
            const int printed = programValue(index % job.columns) + row / repeat * step;
            EXPECT_EQ(printed, programValue(index)) << name << ": label " << index;
        }
    }
}

} // namespace
} // namespace glyph
