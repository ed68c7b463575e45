#pragma once

#include <QList>
#include <QRect>

#include "platform/ui/TableTypes.h"

namespace platform {

// Where the headers, rows and footers of a table lie, top to bottom, in content
// coordinates (y from the top of the first section). Heights below 0 count as 0.
class TableLayout {
public:
    void clear();
    void appendSection(int headerHeight, const QList<int>& rowHeights, int footerHeight);

    int sectionCount() const;
    int rowCount(int section) const;  // 0 for a section that does not exist
    bool contains(const IndexPath& indexPath) const;
    int contentHeight() const;

    // Empty rectangles for rows and sections that do not exist.
    QRect rowRect(const IndexPath& indexPath, int width) const;
    QRect headerRect(int section, int width) const;

    // Rows and headers that overlap the band [top, bottom), in order.
    QList<IndexPath> rowsInBand(int top, int bottom) const;
    QList<int> headersInBand(int top, int bottom) const;

private:
    struct Section {
        int top = 0;
        int headerHeight = 0;
        QList<int> rowTops;  // absolute
        QList<int> rowHeights;
        int bottom = 0;  // after the footer
    };
    int firstSectionEndingAfter(int y) const;

    QList<Section> m_sections;
};

}  // namespace platform
