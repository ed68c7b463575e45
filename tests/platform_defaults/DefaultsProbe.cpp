// Opens the store in the given file and checks that it holds the sample values with
// their types; prints every difference and exits with 1 when there is one.
#include "TypedValues.h"
#include "platform/defaults/UserDefaults.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: defaults_probe <settings file>\n");
        return 2;
    }
    const platform::UserDefaults store(QString::fromLocal8Bit(argv[1]));
    const QVariantMap expected = typed_values::samples();
    int differences = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = store.objectForKey(it.key());
        if (typed_values::same(got, it.value()))
            continue;
        ++differences;
        std::printf("%s: expected %s, got %s\n", qPrintable(it.key()), qPrintable(typed_values::describe(it.value())),
                    qPrintable(typed_values::describe(got)));
    }
    return differences == 0 ? 0 : 1;
}
