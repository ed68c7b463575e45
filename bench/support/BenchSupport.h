#pragma once

#include <QString>
#include <algorithm>

namespace bench_support {

// Points HOME and the XDG folders at `home` (made if missing), so a benchmark never
// touches the user's settings or data. Call before the QApplication exists.
void pointHomeAt(const QString& home);

// Peak resident memory of this process (VmHWM), in kB; 0 when it cannot be read.
qint64 peakResidentKb();

// The middle of the measured values (the upper middle of an even count); 0 for none.
template <class Values>
double median(Values values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench_support
