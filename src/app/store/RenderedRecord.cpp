/*
 * Typed accessors for one rendered movie, passing straight through to the generic values of the
 * base class under StoreKeys names. Nothing is checked on the way in, so the caller keeps the
 * fields consistent, and changes last only once the context is saved. The link to the project goes
 * through object() and setObject() instead of value(), as it is a relationship.
 */
#include "app/store/RenderedRecord.h"

#include "app/store/ProjectRecord.h"
#include "app/store/RecordValues.h"
#include "app/store/StoreKeys.h"

RenderedRecord* RenderedRecord::insertNew(platform::store::ManagedObjectContext& context)
{
    // Only makes the record: its fields and its project are left for the caller to set.
    return static_cast<RenderedRecord*>(context.insertNewObject(StoreKeys::Rendered));
}

QString RenderedRecord::filename() const
{
    return value(StoreKeys::filename).toString();
}

void RenderedRecord::setFilename(const QString& filename)
{
    setValue(StoreKeys::filename, filename);
}

QString RenderedRecord::filepath() const
{
    return value(StoreKeys::filepath).toString();
}

void RenderedRecord::setFilepath(const QString& filepath)
{
    setValue(StoreKeys::filepath, filepath);
}

QString RenderedRecord::thumbpath() const
{
    return value(StoreKeys::thumbpath).toString();
}

void RenderedRecord::setThumbpath(const QString& thumbpath)
{
    setValue(StoreKeys::thumbpath, thumbpath);
}

QString RenderedRecord::quality() const
{
    return value(StoreKeys::quality).toString();
}

void RenderedRecord::setQuality(const QString& quality)
{
    setValue(StoreKeys::quality, quality);
}

QString RenderedRecord::resolution() const
{
    return value(StoreKeys::resolution).toString();
}

void RenderedRecord::setResolution(const QString& resolution)
{
    setValue(StoreKeys::resolution, resolution);
}

float RenderedRecord::duration() const
{
    // An invalid QVariant converts to 0, so a duration that was not set reads as 0, and
    // framerate() behaves alike.
    return value(StoreKeys::duration).toFloat();
}

void RenderedRecord::setDuration(float duration)
{
    setValue(StoreKeys::duration, duration);
}

qint32 RenderedRecord::framerate() const
{
    return value(StoreKeys::framerate).toInt();
}

void RenderedRecord::setFramerate(qint32 framerate)
{
    setValue(StoreKeys::framerate, framerate);
}

QDateTime RenderedRecord::timestamp() const
{
    return value(StoreKeys::timestamp).toDateTime();
}

void RenderedRecord::setTimestamp(const QDateTime& timestamp)
{
    setValue(StoreKeys::timestamp, timestamp);
}

std::optional<QString> RenderedRecord::uploadpath() const
{
    // A null value comes back as std::nullopt, where the plain string getters would give an empty
    // string.
    return RecordValues::optionalString(value(StoreKeys::uploadpath));
}

void RenderedRecord::setUploadpath(const std::optional<QString>& uploadpath)
{
    setValue(StoreKeys::uploadpath, RecordValues::fromOptional(uploadpath));
}

ProjectRecord* RenderedRecord::project() const
{
    // The unchecked cast holds because the model ties this relationship to Projects, whose objects
    // are ProjectRecord. It needs the full class, hence the include above.
    return static_cast<ProjectRecord*>(object(StoreKeys::project));
}

void RenderedRecord::setProject(ProjectRecord* project)
{
    setObject(StoreKeys::project, project);
}
