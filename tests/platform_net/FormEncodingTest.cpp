/*
 * Checks the form encoding of single values, one case per parameter, and then how formBody joins
 * encoded names and values into a request body.
 */
#include <gtest/gtest.h>

#include "platform/net/FormEncoding.h"

namespace {

using platform::net::formBody;
using platform::net::formEncode;

struct EncodingCase {
    const char* value;
    const char* encoded;
};

class FormEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncodingTest, EncodesAsAnHtmlForm)
{
    EXPECT_EQ(formEncode(QString::fromUtf8(GetParam().value)), QByteArray(GetParam().encoded));
}

// Text is encoded byte by byte as UTF-8: ü is the two bytes C3 BC and gives %C3%BC, while the last
// character of the sixth value takes four bytes and four escapes.
INSTANTIATE_TEST_SUITE_P(Values, FormEncodingTest,
                         ::testing::Values(EncodingCase{"Abc-09._*", "Abc-09._*"},
                                           EncodingCase{"a b", "a+b"},
                                           EncodingCase{"a&b=c+d", "a%26b%3Dc%2Bd"},
                                           EncodingCase{"~!/%", "%7E%21%2F%25"},
                                           EncodingCase{"Jürgen Ødegård", "J%C3%BCrgen+%C3%98deg%C3%A5rd"},
                                           EncodingCase{"\xe6\x97\xa5\xf0\x9f\x8e\xa5", "%E6%97%A5%F0%9F%8E%A5"},
                                           EncodingCase{"line\r\nbreak", "line%0D%0Abreak"},
                                           EncodingCase{"", ""}));

TEST(FormBodyTest, JoinsFieldsInTheirOrder)
{
    // The & and = that join fields stay bare, while those inside a value are escaped, so a&b can't
    // be split in two.
    EXPECT_EQ(formBody({{QStringLiteral("username"), QStringLiteral("a&b")},
                        {QStringLiteral("password"), QStringLiteral("p w=")}}),
              QByteArray("username=a%26b&password=p+w%3D"));
    EXPECT_EQ(formBody({}), QByteArray());
}

}  // namespace
