/*
 * Gives typed access to a frame's stored values by converting the generic values kept under the
 * StoreKeys names, with no copy held in members.
 */
#include "app/store/FrameRecord.h"

#include "app/store/ProjectRecord.h"
#include "app/store/StoreKeys.h"

// The unchecked cast relies on the context making a FrameRecord for the Frames entity.
FrameRecord* FrameRecord::insertNew(platform::store::ManagedObjectContext& context)
{
    return static_cast<FrameRecord*>(context.insertNewObject(StoreKeys::Frames));
}

QString FrameRecord::filename() const
{
    return value(StoreKeys::filename).toString();
}

void FrameRecord::setFilename(const QString& filename)
{
    setValue(StoreKeys::filename, filename);
}

QString FrameRecord::filepath() const
{
    return value(StoreKeys::filepath).toString();
}

void FrameRecord::setFilepath(const QString& filepath)
{
    setValue(StoreKeys::filepath, filepath);
}

// A value that was never set comes back as an invalid QDateTime, so test it with isValid().
QDateTime FrameRecord::timestamp() const
{
    return value(StoreKeys::timestamp).toDateTime();
}

void FrameRecord::setTimestamp(const QDateTime& timestamp)
{
    setValue(StoreKeys::timestamp, timestamp);
}

ProjectRecord* FrameRecord::project() const
{
    return static_cast<ProjectRecord*>(object(StoreKeys::project));
}

void FrameRecord::setProject(ProjectRecord* project)
{
    setObject(StoreKeys::project, project);
}
