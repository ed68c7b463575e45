/*
 * Feeds raw answer bytes to the two parsers of the online gallery, with no server involved.
 * readInteger yields a number for whatever it gets and falls back to 0, so its cases fit one
 * table. parseGalleryList returns an optional, which keeps an empty list apart from an answer that
 * is no list. The list tests go from the shape of the whole answer to the members of single
 * entries.
 */
#include <gtest/gtest.h>

#include "online/MorvikGalleryOnlineEntry.h"

namespace {

using MorvikGalleryAnswers::parseGalleryList;
using MorvikGalleryAnswers::readInteger;

struct IntegerCase {
    const char* answer;
    int value;
};

class IntegerAnswerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerAnswerTest, ReadsTheLeadingNumber)
{
    EXPECT_EQ(readInteger(QByteArrayView(GetParam().answer)), GetParam().value) << GetParam().answer;
}

// Leading white space is skipped, one sign may follow, and reading stops at the first character
// that is no digit: "3.9" gives 3, and "- 3" gives 0 because a space follows the sign. Numbers out
// of range stop at the limits of int. The lowest int is written as a subtraction because
// 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Answers, IntegerAnswerTest,
                         ::testing::Values(IntegerCase{"1\n", 1}, IntegerCase{"  -1", -1}, IntegerCase{"", 0},
                                           IntegerCase{"<html><body>500 Internal Server Error</body></html>", 0},
                                           IntegerCase{"\t\r\n 42abc", 42}, IntegerCase{"+7", 7},
                                           IntegerCase{"- 3", 0}, IntegerCase{"3.9", 3},
                                           IntegerCase{"99999999999999999999", 2147483647},
                                           IntegerCase{"-99999999999999999999", -2147483647 - 1},
                                           IntegerCase{"\xef\xbc\x91", 0}));

TEST(GalleryListAnswerTest, AnEmptyArrayIsAnEmptyList)
{
    const auto entries = parseGalleryList("[]");
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->isEmpty());
}

// One wrong element spoils the whole answer, as the 3 after a good object shows. Being valid JSON
// is not enough either: null and a bare string are refused. 1e400 is beyond the range of a double,
// and 01 has a leading zero, which JSON forbids.
TEST(GalleryListAnswerTest, AnythingButAnArrayOfObjectsIsNoList)
{
    for (const char* answer : {"{\"id\":\"1\"}", "<html><body>Error</body></html>", "", "[{\"id\":\"1\"}, 3]",
                               "[{\"id\":\"1\"}", "null", "\"text\"", "[{}] trailing", "[{},]", "[{\"a\":1e400}]",
                               "[{\"a\":\"\xc0\x80\"}]", "[{\"a\" 1}]", "[{\"a\":01}]"})
        EXPECT_FALSE(parseGalleryList(answer)) << answer;
}

TEST(GalleryListAnswerTest, NestingTooDeepIsNoListAndNoCrash)
{
    // A parser that called itself for each of the 200000 brackets with no limit would run out of
    // stack, so the depth itself must lead to a refusal.
    const QByteArray deep = "[{\"a\":" + QByteArray(200000, '[');
    EXPECT_FALSE(parseGalleryList(deep));
}

TEST(GalleryListAnswerTest, ALeadingByteOrderMarkIsSkipped)
{
    // The doubled backslash leaves the escape for the JSON parser to decode. White space around
    // the array is allowed.
    const auto entries = parseGalleryList("\xEF\xBB\xBF [ {\"title\":\"Sea \\u00e9\"} ]\n");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->at(0).title, QStringLiteral("Sea é"));
}

// Members may come as strings or as numbers: the id "12" and the id 14 both read as integers, and
// the number 3 for votes becomes the text "3". Absent text members stay empty.
TEST(GalleryListAnswerTest, ReadsEveryMemberAndANullRating)
{
    const auto entries = parseGalleryList(R"([
        {"id":"12","title":"Sea","description":"Waves","username":"ana","userId":"7","visits":"30",
         "rating_avg":"2.5000","votes":"1","datetime":"2026-12-01 10:00:00","filename":"sea_1"},
        {"id":"13","title":"Sky","rating_avg":null},
        {"id":14,"rating_avg":4.25,"votes":3},
        {"rating_avg":"NaN"}])");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4);
    const MorvikGalleryOnlineEntry& first = entries->at(0);
    EXPECT_EQ(first.galleryId(), 12);
    EXPECT_EQ(first.title, QStringLiteral("Sea"));
    EXPECT_EQ(first.description, QStringLiteral("Waves"));
    EXPECT_EQ(first.username, QStringLiteral("ana"));
    EXPECT_EQ(first.userId, QStringLiteral("7"));
    EXPECT_EQ(first.visits, QStringLiteral("30"));
    EXPECT_EQ(first.ratingAvg, 2.5);
    EXPECT_EQ(first.votes, QStringLiteral("1"));
    EXPECT_EQ(first.datetime, QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(first.filename, QStringLiteral("sea_1"));
    EXPECT_FALSE(entries->at(1).ratingAvg);
    EXPECT_TRUE(entries->at(1).filename.isEmpty());
    EXPECT_EQ(entries->at(2).galleryId(), 14);
    EXPECT_EQ(entries->at(2).ratingAvg, 4.25);
    EXPECT_EQ(entries->at(2).votes, QStringLiteral("3"));
    // The text "NaN" counts as no rating, just like null, so it cannot get into later arithmetic.
    EXPECT_FALSE(entries->at(3).ratingAvg);
}

}  // namespace
