#pragma once

#include <QString>

namespace bench_support {

// Points HOME and the XDG folders at `home` (made if missing), so a benchmark never
// touches the user's settings or data. Call before the QApplication exists.
void pointHomeAt(const QString& home);

// Peak resident memory of this process (VmHWM), in kB; 0 when it cannot be read.
qint64 peakResidentKb();

}  // namespace bench_support
