/*
 * Collects inserts and deletes in sorted maps and works out how the table before an update becomes
 * the table after it. plan first marks the deletes, lists the surviving sections and rows by their
 * old positions, then puts empty entries where inserts go. The resulting shape must match the
 * counts after the update, otherwise the plan carries a problem and is incomplete.
 */
#include "platform/ui/TableUpdateBatch.h"

namespace platform {
namespace {

QString describe(const IndexPath& indexPath)
{
    return QStringLiteral("row %1 of section %2").arg(indexPath.row).arg(indexPath.section);
}

}  // namespace

void TableUpdateBatch::insertRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation)
{
    // A row named twice counts once, with the animation given last. The other three collecting
    // methods work the same way.
    for (const IndexPath& indexPath : indexPaths)
        m_insertedRows.insert(indexPath, animation);
}

void TableUpdateBatch::deleteRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation)
{
    for (const IndexPath& indexPath : indexPaths)
        m_deletedRows.insert(indexPath, animation);
}

void TableUpdateBatch::insertSections(const QList<int>& sections, TableRowAnimation animation)
{
    for (int section : sections)
        m_insertedSections.insert(section, animation);
}

void TableUpdateBatch::deleteSections(const QList<int>& sections, TableRowAnimation animation)
{
    for (int section : sections)
        m_deletedSections.insert(section, animation);
}

bool TableUpdateBatch::isEmpty() const
{
    return m_insertedRows.isEmpty() && m_deletedRows.isEmpty() && m_insertedSections.isEmpty()
           && m_deletedSections.isEmpty();
}

TableUpdateBatch::Plan TableUpdateBatch::plan(const QList<int>& countsBefore, const QList<int>& countsAfter) const
{
    Plan plan;
    auto fail = [&plan](const QString& problem) {
        plan.problem = problem;
        return plan;
    };

    // Deletes, in the numbering before the update.
    for (auto it = m_deletedSections.cbegin(); it != m_deletedSections.cend(); ++it) {
        if (it.key() < 0 || it.key() >= countsBefore.size())
            return fail(QStringLiteral("section %1 to delete does not exist").arg(it.key()));
        plan.deletedSections.insert(it.key(), it.value());
        // Deleting a section takes its rows along, with the section's animation.
        for (int r = 0; r < countsBefore.at(it.key()); ++r)
            plan.deletedRows.insert({it.key(), r}, it.value());
    }
    for (auto it = m_deletedRows.cbegin(); it != m_deletedRows.cend(); ++it) {
        const IndexPath& path = it.key();
        if (path.section < 0 || path.section >= countsBefore.size() || path.row < 0
            || path.row >= countsBefore.at(path.section))
            return fail(describe(path) + QStringLiteral(" to delete does not exist"));
        // A row named on its own inside a deleted section is already recorded, and the section's
        // animation stands.
        if (!plan.deletedSections.contains(path.section))
            plan.deletedRows.insert(path, it.value());
    }
    for (int s = 0; s < countsBefore.size(); ++s) {
        if (plan.deletedSections.contains(s))
            continue;
        QList<std::optional<IndexPath>> rows;
        for (int r = 0; r < countsBefore.at(s); ++r) {
            if (!plan.deletedRows.contains({s, r}))
                rows.append(IndexPath{s, r});
        }
        // The two origin lists grow together, so one index means the same section in both.
        plan.sectionOrigins.append(s);
        plan.rowOrigins.append(rows);
    }

    // Inserts, in the numbering after the update, in ascending order.
    for (auto it = m_insertedSections.cbegin(); it != m_insertedSections.cend(); ++it) {
        if (it.key() < 0 || it.key() > plan.sectionOrigins.size() || it.key() >= countsAfter.size())
            return fail(QStringLiteral("section %1 cannot be inserted").arg(it.key()));
        plan.sectionOrigins.insert(it.key(), std::nullopt);
        // The new section gets as many empty origins as the data has rows for it.
        plan.rowOrigins.insert(it.key(), QList<std::optional<IndexPath>>(countsAfter.at(it.key())));
        plan.insertedSections.insert(it.key(), it.value());
        for (int r = 0; r < countsAfter.at(it.key()); ++r)
            plan.insertedRows.insert({it.key(), r}, it.value());
    }
    // Equal section counts are settled here so that the last loop can index both lists by section.
    if (plan.sectionOrigins.size() != countsAfter.size()) {
        return fail(QStringLiteral("%1 sections after the update, the data has %2")
                        .arg(plan.sectionOrigins.size())
                        .arg(countsAfter.size()));
    }
    for (auto it = m_insertedRows.cbegin(); it != m_insertedRows.cend(); ++it) {
        const IndexPath& path = it.key();
        if (path.section < 0 || path.section >= plan.rowOrigins.size())
            return fail(describe(path) + QStringLiteral(" to insert lies in no section"));
        // The rows of an inserted section were filled in from the data's count, so naming them
        // separately must not add them again.
        if (plan.insertedSections.contains(path.section))
            continue;
        QList<std::optional<IndexPath>>& rows = plan.rowOrigins[path.section];
        if (path.row < 0 || path.row > rows.size())
            return fail(describe(path) + QStringLiteral(" cannot be inserted"));
        rows.insert(path.row, std::nullopt);
        plan.insertedRows.insert(path, it.value());
    }
    for (int s = 0; s < countsAfter.size(); ++s) {
        // Five rows with one deleted and two inserted make six, and the data has to report six as
        // well.
        if (plan.rowOrigins.at(s).size() != countsAfter.at(s)) {
            return fail(QStringLiteral("section %1 has %2 rows after the update, the data has %3")
                            .arg(s)
                            .arg(plan.rowOrigins.at(s).size())
                            .arg(countsAfter.at(s)));
        }
    }
    return plan;
}

}  // namespace platform
