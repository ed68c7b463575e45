#pragma once

#include <QLabel>
#include <QRect>
#include <ostream>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

namespace table_test {

// A row that says which row it shows and counts its reuses.
class TextCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit TextCell(QWidget* parent = nullptr) : TableViewCell(parent), label(new QLabel(this))
    {
        setReuseIdentifier(QStringLiteral("TextCell"));
    }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++reuses;
    }

    QLabel* label;
    int reuses = 0;
};

// Sections of text rows, with a header view per section when asked for; records what
// the table tells it.
class TextTable : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    QList<QStringList> sections;
    QList<QWidget*> headers;  // one per section when not empty
    int headerHeight = 0;
    int madeCells = 0;
    QList<platform::IndexPath> selected;
    int scrolls = 0;

    int numberOfSections(platform::TableView&) override { return int(sections.size()); }
    int numberOfRows(platform::TableView&, int section) override { return int(sections.value(section).size()); }
    platform::TableViewCell* cellForRow(platform::TableView& table, const platform::IndexPath& indexPath) override
    {
        auto* cell = qobject_cast<TextCell*>(table.dequeueReusableCell(QStringLiteral("TextCell")));
        if (!cell) {
            cell = new TextCell;
            ++madeCells;
        }
        cell->label->setText(sections.at(indexPath.section).at(indexPath.row));
        return cell;
    }
    int heightForHeader(platform::TableView& table, int section) override
    {
        return headers.isEmpty() ? TableViewDelegate::heightForHeader(table, section) : headerHeight;
    }
    QWidget* viewForHeader(platform::TableView&, int section) override { return headers.value(section); }
    void didSelectRow(platform::TableView&, const platform::IndexPath& indexPath) override { selected.append(indexPath); }
    void didScroll(platform::TableView&) override { ++scrolls; }
};

// The text each visible row shows, in row order.
inline QStringList shownTexts(const platform::TableView& table)
{
    QStringList texts;
    for (platform::TableViewCell* cell : table.visibleCells())
        texts << static_cast<TextCell*>(cell)->label->text();
    return texts;
}

}  // namespace table_test
