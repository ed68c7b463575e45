#include "util/MorvikGeneralUtils.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <algorithm>
#include <limits>
#include <optional>
#include <unistd.h>

#include "platform/core/Log.h"

namespace {

constexpr const char* kernelMemInfoPath = "/proc/meminfo";
constexpr qint64 fallbackPageSize = 4096;

// The host's pages, in the categories of a virtual-memory statistics report. Linux
// has no "wired" count; what the kernel holds outside the free, active and inactive
// lists (its own tables and slabs, unevictable pages) stands for it.
struct PageCounts {
    qint64 pageSize = fallbackPageSize;
    qint64 free = 0;
    qint64 active = 0;
    qint64 inactive = 0;
    qint64 wired = 0;
};

qint64 pageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? qint64(size) : fallbackPageSize;
}

// "Key:   1234 kB" lines; the values in kB by key. Read whole: files under /proc
// report no size, so they cannot be read line by line up to their end.
QHash<QByteArray, qint64> readKiBValues(QFile& file)
{
    QHash<QByteArray, qint64> values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(0).toLongLong(&ok);
        if (ok && value >= 0)
            values.insert(line.left(colon), value);
    }
    return values;
}

std::optional<PageCounts> readPageCounts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QHash<QByteArray, qint64> kib = readKiBValues(file);
    for (const char* key : {"MemTotal", "MemFree", "Active", "Inactive"}) {
        if (!kib.contains(key))
            return std::nullopt;
    }
    PageCounts pages;
    pages.pageSize = pageSize();
    const auto toPages = [&pages](qint64 kibValue) { return kibValue * 1024 / pages.pageSize; };
    pages.free = toPages(kib.value("MemFree"));
    pages.active = toPages(kib.value("Active"));
    pages.inactive = toPages(kib.value("Inactive"));
    pages.wired = std::max<qint64>(0, toPages(kib.value("MemTotal")) - pages.free - pages.active - pages.inactive);
    return pages;
}

}  // namespace

void MorvikGeneralUtils::resizeFontForLabel(QLabel* label, int maxSize, int minSize)
{
    label->setStyleSheet(QString());
    QFont font = label->font();
    const int margin = label->margin();
    const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A label that does not wrap shows one line; a word longer than a wrapping label's
    // width is cut all the same, so both count as not fitting.
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    for (int size = maxSize; size >= minSize; --size) {
        font.setPointSize(size);
        const QRect measured = QFontMetrics(font).boundingRect(
            QRect(0, 0, area.width(), std::numeric_limits<int>::max() / 2), flags, label->text());
        if (measured.height() <= area.height() && measured.width() <= area.width())
            break;
    }
    label->setFont(font);
    // A host screen's style sheet may set label fonts; the label's own sheet wins over it.
    label->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(font.pointSize()));
}

void MorvikGeneralUtils::print_free_memory()
{
    print_free_memory(QString::fromLatin1(kernelMemInfoPath));
}

void MorvikGeneralUtils::print_free_memory(const QString& memInfoPath)
{
    const std::optional<PageCounts> pages = readPageCounts(memInfoPath);
    if (!pages) {
        platform::log(QStringLiteral("Failed to fetch vm statistics"));
        return;
    }
    const qint64 used = (pages->active + pages->inactive + pages->wired) * pages->pageSize;
    const qint64 free = pages->free * pages->pageSize;
    // The line keeps its 32-bit fields: larger figures wrap.
    platform::log(QStringLiteral("used: %1 free: %2 total: %3")
                      .arg(quint32(used))
                      .arg(quint32(free))
                      .arg(quint32(used + free)));
}

namespace {

constexpr const char* drawnPointsKey = "drawnPoints";
constexpr int rowShrinkBy = 3;
constexpr int rowLeastPoints = 7;

}  // namespace

void MorvikGeneralUtils::fitRowText(QLabel* label, const QString& text)
{
    label->setToolTip(text);
    if (!label->property(drawnPointsKey).isValid())
        label->setProperty(drawnPointsKey, label->font().pointSize());
    refitRowText(label);
}

void MorvikGeneralUtils::refitRowText(QLabel* label)
{
    if (!label->property(drawnPointsKey).isValid())
        return;
    const int drawn = label->property(drawnPointsKey).toInt();
    const QString text = label->toolTip();
    label->setText(text);
    resizeFontForLabel(label, drawn, std::max(drawn - rowShrinkBy, rowLeastPoints));
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->contentsRect().width()));
}
