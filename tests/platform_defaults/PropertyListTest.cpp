/*
 * Feeds small property list documents to PropertyList::read through a scratch file and checks both
 * the value returned and the lines logged. One parameterised test serves good and bad documents: a
 * valid expected value asks for that value and a silent log, an invalid one asks for no value and
 * a single log line naming the problem. A separate test covers a path with no file behind it. The
 * log capture starts just before the read, so the lines it holds belong to that read.
 */
#include "TypedValues.h"
#include "platform/core/Log.h"
#include "platform/defaults/PropertyList.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <limits>
#include <ostream>

using testing_support::ScratchDir;

namespace {

// Puts the body between a fixed header and footer without checking or escaping it, so a row can
// pass broken markup or several values on purpose.
QByteArray plist(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") + body
         + "\n</plist>\n";
}

struct Document {
    const char* name;
    QByteArray xml;
    QVariant expected;      // invalid for a document that must be refused
    const char* problem;    // part of the log line for a refused one
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Document. Without it a failing row would be shown as raw bytes instead of by name.
void PrintTo(const Document& c, std::ostream* os)
{
    *os << c.name;
}

class PropertyListTest : public testing::TestWithParam<Document> {};

TEST_P(PropertyListTest, ReadsWellFormedDocumentsAndRefusesTheRest)
{
    const Document& c = GetParam();
    ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("document.plist"));
    {
        // The inner scope destroys the QFile, which flushes and closes it, before the reader opens
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.xml);
    }
    platform::LogCapture logged;
    const QVariant value = platform::PropertyList::read(path);
    // The row itself picks the branch: a valid expected value means the document must be accepted.
    if (c.expected.isValid()) {
        EXPECT_TRUE(typed_values::same(value, c.expected)) << qPrintable(typed_values::describe(value));
        EXPECT_TRUE(logged.lines().isEmpty()) << qPrintable(logged.lines().join(QLatin1Char('\n')));
        return;
    }
    EXPECT_FALSE(value.isValid()) << qPrintable(typed_values::describe(value));
    // Fatal, because constFirst() needs a non-empty list. It also requires that a bad document is
    // reported once, not once per nesting level.
    ASSERT_EQ(logged.lines().size(), 1);
    const QString line = logged.lines().constFirst();
    // The line number that follows the prefix is left unchecked; the problem text is then matched
    // as a part of the line, so wording around it may vary.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Property list not read: %1: line ").arg(path))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QLatin1String(c.problem))) << qPrintable(line);
}

// Whole numbers are written as qlonglong because same() compares type ids first: a plain int 5
// would not match the value read from an integer element.
const QVariantMap nested = {
    {QStringLiteral("interval"), qlonglong(5)},
    {QStringLiteral("modes"), QVariantList{QStringLiteral("user"), QVariantMap{{QStringLiteral("on"), true}},
                                           QVariantList{}}},
    {QStringLiteral("empty"), QVariantMap{}},
};

// Row names become test name suffixes, so they must be unique and use only letters and digits.
// Text keeps its outer spaces while integers drop them. In the data row, AAFi decodes to the bytes
// 0, 1 and b, and aW5hcnk= to "inary", 8 bytes in all; the length is passed because a zero byte
// would end the C string. The tooDeep row opens 300 arrays and closes none, yet expects the depth
// message, so the limit of 256 must be noticed before the missing end tags.
INSTANTIATE_TEST_SUITE_P(
    Documents, PropertyListTest,
    testing::Values(
        Document{"string", plist("<string> 24 &amp; &lt;more&gt; </string>"), QStringLiteral(" 24 & <more> "), ""},
        Document{"emptyString", plist("<string/>"), QString(), ""},
        Document{"integer", plist("<integer> -42 </integer>"), qlonglong(-42), ""},
        Document{"real", plist("<real>0.25</real>"), 0.25, ""},
        Document{"infinity", plist("<real>-infinity</real>"), -std::numeric_limits<double>::infinity(), ""},
        Document{"true", plist("<true/>"), true, ""},
        Document{"false", plist("<false></false>"), false, ""},
        Document{"date", plist("<date>2024-02-29T13:14:15Z</date>"),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), Qt::UTC), ""},
        Document{"data", plist("<data>\n  AAFi\n  aW5hcnk=\n</data>"), QByteArray("\0\1binary", 8), ""},
        Document{"nested",
                 plist("<dict><key>interval</key><integer>5</integer>"
                       "<key>modes</key><array><string>user</string><dict><key>on</key><true/></dict><array/></array>"
                       "<key>empty</key><dict/></dict>"),
                 nested, ""},
        Document{"doctype",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"plist.dtd\">\n"
                 "<plist version=\"1.0\"><array><integer>1</integer></array></plist>",
                 QVariantList{qlonglong(1)}, ""},
        Document{"unclosedTag", plist("<dict><key>a</key><string>b</dict>"), QVariant(), "tag mismatch"},
        Document{"truncated", "<plist><dict><key>a</key>", QVariant(), "Premature end of document"},
        Document{"emptyFile", "", QVariant(), "Premature end of document"},
        Document{"wrongRoot", "<dict><key>a</key><string>b</string></dict>", QVariant(),
                 "root element is <dict>, not <plist>"},
        Document{"noValue", "<plist version=\"1.0\"></plist>", QVariant(), "<plist> holds no value"},
        Document{"twoValues", plist("<string>a</string><string>b</string>"), QVariant(),
                 "<plist> holds more than one value"},
        Document{"badInteger", plist("<dict><key>a</key><integer>12x</integer></dict>"), QVariant(),
                 "bad integer \"12x\""},
        Document{"emptyInteger", plist("<integer/>"), QVariant(), "bad integer \"\""},
        Document{"badReal", plist("<real>fast</real>"), QVariant(), "bad real \"fast\""},
        Document{"badDate", plist("<date>yesterday</date>"), QVariant(), "bad date \"yesterday\""},
        Document{"badData", plist("<data>!!!!</data>"), QVariant(), "bad base-64 data"},
        Document{"keyWithoutValue", plist("<dict><key>a</key></dict>"), QVariant(), "key \"a\" has no value"},
        Document{"valueWithoutKey", plist("<dict><string>b</string></dict>"), QVariant(),
                 "<string> in a dict where a <key> belongs"},
        Document{"unknownElement", plist("<array><color>red</color></array>"), QVariant(),
                 "unknown element <color>"},
        Document{"elementInString", plist("<string>a<b/></string>"), QVariant(), "Expected character data"},
        Document{"strayText", plist("<array>loose<true/></array>"), QVariant(), "unexpected text \"loose\""},
        Document{"contentInTrue", plist("<true>no</true>"), QVariant(), "unexpected text \"no\""},
        Document{"trailingGarbage", plist("<true/>") + "<extra/>", QVariant(), "Extra content at end of document"},
        Document{"tooDeep", plist(QByteArray("<array>").repeated(300).constData()), QVariant(),
                 "nested deeper than 256 levels"}),
    [](const testing::TestParamInfo<Document>& testCase) { return std::string(testCase.param.name); });

// A file that cannot be opened also gives an invalid value, but its log line carries the system's
// error text in place of a line number.
TEST(PropertyListFileTest, MissingFileGivesNoValue)
{
    ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.plist"));
    platform::LogCapture logged;
    EXPECT_FALSE(platform::PropertyList::read(path).isValid());
    EXPECT_TRUE(logged.contains(QStringLiteral("Property list not read: %1: No such file or directory").arg(path)))
        << qPrintable(logged.lines().join(QLatin1Char('\n')));
}

}  // namespace
