/*
 * Stacks sections by running sums and answers geometry questions from the stored positions. Each
 * section starts at the bottom of the one before, so section bottoms and row tops never decrease.
 * The band queries depend on that order, as they find their start by binary search and walk down
 * until they pass the band.
 */
#include "platform/ui/TableLayout.h"

#include <algorithm>

namespace platform {

void TableLayout::clear()
{
    m_sections.clear();
}

void TableLayout::appendSection(int headerHeight, const QList<int>& rowHeights, int footerHeight)
{
    Section section;
    section.top = m_sections.isEmpty() ? 0 : m_sections.constLast().bottom;
    section.headerHeight = std::max(0, headerHeight);
    // With top 0, header 20, rows 40, 0, 40 and footer 10, the row tops are 20, 60, 60 and the
    // bottom is 110.
    int y = section.top + section.headerHeight;
    section.rowTops.reserve(rowHeights.size());
    section.rowHeights.reserve(rowHeights.size());
    for (int height : rowHeights) {
        section.rowTops.append(y);
        section.rowHeights.append(std::max(0, height));
        y += section.rowHeights.constLast();
    }
    section.bottom = y + std::max(0, footerHeight);
    m_sections.append(section);
}

int TableLayout::sectionCount() const
{
    return int(m_sections.size());
}

int TableLayout::rowCount(int section) const
{
    return section >= 0 && section < sectionCount() ? int(m_sections.at(section).rowTops.size()) : 0;
}

bool TableLayout::contains(const IndexPath& indexPath) const
{
    return indexPath.row >= 0 && indexPath.row < rowCount(indexPath.section);
}

int TableLayout::contentHeight() const
{
    return m_sections.isEmpty() ? 0 : m_sections.constLast().bottom;
}

QRect TableLayout::rowRect(const IndexPath& indexPath, int width) const
{
    if (!contains(indexPath))
        return {};
    const Section& section = m_sections.at(indexPath.section);
    return QRect(0, section.rowTops.at(indexPath.row), width, section.rowHeights.at(indexPath.row));
}

QRect TableLayout::headerRect(int section, int width) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const Section& found = m_sections.at(section);
    return QRect(0, found.top, width, found.headerHeight);
}

int TableLayout::firstSectionEndingAfter(int y) const
{
    // A section whose bottom equals y is passed over. If none ends after y the result is
    // sectionCount(), which stops the callers' loops at once.
    const auto found = std::upper_bound(m_sections.cbegin(), m_sections.cend(), y,
                                        [](int value, const Section& section) { return value < section.bottom; });
    return int(found - m_sections.cbegin());
}

QList<IndexPath> TableLayout::rowsInBand(int top, int bottom) const
{
    QList<IndexPath> rows;
    for (int s = firstSectionEndingAfter(top); s < sectionCount() && m_sections.at(s).top < bottom; ++s) {
        const Section& section = m_sections.at(s);
        // First row whose bottom lies below the band's top.
        auto row = std::upper_bound(section.rowTops.cbegin(), section.rowTops.cend(), top);
        // The search gives the first row that starts below top, so the row before it may still
        // reach into the band. With tops 20 and 60, heights of 40 and a band from 30, it finds row
        // 1 and steps back to row 0.
        int r = int(row - section.rowTops.cbegin());
        if (r > 0 && section.rowTops.at(r - 1) + section.rowHeights.at(r - 1) > top)
            --r;
        for (; r < section.rowTops.size() && section.rowTops.at(r) < bottom; ++r) {
            // Rows of height 0 keep their index but take no space, so they are left out.
            if (section.rowHeights.at(r) > 0)
                rows.append({s, r});
        }
    }
    return rows;
}

QList<int> TableLayout::headersInBand(int top, int bottom) const
{
    QList<int> headers;
    for (int s = firstSectionEndingAfter(top); s < sectionCount() && m_sections.at(s).top < bottom; ++s) {
        const Section& section = m_sections.at(s);
        // A section can reach into the band by its rows alone, with its header already above it.
        if (section.headerHeight > 0 && section.top + section.headerHeight > top)
            headers.append(s);
    }
    return headers;
}

}  // namespace platform
