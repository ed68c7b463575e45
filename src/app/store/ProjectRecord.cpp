/*
 * Gives typed access to a stored project: getters and setters convert between Qt types and the
 * generic values kept under StoreKeys names, while the static functions query a context for
 * projects. The class adds no data members, so a getter reads the current value and a change lasts
 * only once the context is saved.
 */
#include "app/store/ProjectRecord.h"

#include "app/store/FrameRecord.h"
#include "app/store/RecordValues.h"
#include "app/store/RenderedRecord.h"
#include "app/store/StoreKeys.h"

ProjectRecord* ProjectRecord::insertNew(platform::store::ManagedObjectContext& context)
{
    // A null from the context stays null through the cast, so callers can test for it, as
    // createProject() does.
    return static_cast<ProjectRecord*>(context.insertNewObject(StoreKeys::Projects));
}

QList<ProjectRecord*> ProjectRecord::fetchNewestFirst(platform::store::ManagedObjectContext& context, QString* error)
{
    return RecordValues::as<ProjectRecord>(
        context.fetch(StoreKeys::Projects, {StoreKeys::timestamp, false}, error));
}

QList<ProjectRecord*> ProjectRecord::fetchNewestFirst(platform::store::ManagedObjectContext& context, qsizetype offset,
                                                     qsizetype limit, QString* error)
{
    // Uses the same sort as the full fetch, so pages line up with it: offset 20 and limit 10 give
    // indexes 20 to 29 of that list, or fewer at its end.
    return RecordValues::as<ProjectRecord>(
        context.fetch(StoreKeys::Projects, {StoreKeys::timestamp, false}, offset, limit, error));
}

qsizetype ProjectRecord::countAll(platform::store::ManagedObjectContext& context, QString* error)
{
    return context.count(StoreKeys::Projects, error);
}

std::optional<QHash<qint64, qsizetype>> ProjectRecord::clipCounts(platform::store::ManagedObjectContext& context)
{
    return context.storedMemberCounts(StoreKeys::Projects, StoreKeys::rendered);
}

QString ProjectRecord::title() const
{
    return value(StoreKeys::title).toString();
}

void ProjectRecord::setTitle(const QString& title)
{
    setValue(StoreKeys::title, title);
}

QDateTime ProjectRecord::timestamp() const
{
    return value(StoreKeys::timestamp).toDateTime();
}

void ProjectRecord::setTimestamp(const QDateTime& timestamp)
{
    setValue(StoreKeys::timestamp, timestamp);
}

QString ProjectRecord::resolution() const
{
    return value(StoreKeys::resolution).toString();
}

void ProjectRecord::setResolution(const QString& resolution)
{
    setValue(StoreKeys::resolution, resolution);
}

QString ProjectRecord::directory() const
{
    return value(StoreKeys::directory).toString();
}

void ProjectRecord::setDirectory(const QString& directory)
{
    setValue(StoreKeys::directory, directory);
}

std::optional<QString> ProjectRecord::folderName() const
{
    static const QLatin1String marker("Projects/");
    const QString stored = directory();
    const qsizetype at = stored.indexOf(marker);
    // For "Projects/24122013_101530/" the marker is found at 0 and is 9 characters long, so mid(9)
    // leaves "24122013_101530/" and the loop drops the slash. Without the marker the name stays
    // empty and is refused below.
    QString name = at < 0 ? QString() : stored.mid(at + marker.size());
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    // A slash still inside means a deeper path, such as "a/b" from "Projects/a/b", and the dot
    // names would point at Projects itself or its parent. The capture code compares the result
    // with candidate folder names, so it has to be a single bare name.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

std::optional<QString> ProjectRecord::thumbpath() const
{
    return RecordValues::optionalString(value(StoreKeys::thumbpath));
}

void ProjectRecord::setThumbpath(const std::optional<QString>& thumbpath)
{
    setValue(StoreKeys::thumbpath, RecordValues::fromOptional(thumbpath));
}

QList<FrameRecord*> ProjectRecord::frames() const
{
    // Builds a new list on each call; frameCount() is the better choice when only the number
    // matters.
    return RecordValues::as<FrameRecord>(objects(StoreKeys::frames));
}

QList<RenderedRecord*> ProjectRecord::rendered() const
{
    return RecordValues::as<RenderedRecord>(objects(StoreKeys::rendered));
}

qsizetype ProjectRecord::frameCount() const
{
    return count(StoreKeys::frames);
}

qsizetype ProjectRecord::renderedCount() const
{
    return count(StoreKeys::rendered);
}
