/*
 * Declares the typed view of a rendered clip in the store. Records are made with insertNew() in a
 * context, filled through the setters and attached to their project with setProject().
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

// A forward declaration is enough for the pointers used here; the .cpp includes the full class.
class ProjectRecord;

// A "Rendered" record: one per rendered movie.
class RenderedRecord : public platform::store::ManagedObject {
public:
    using ManagedObject::ManagedObject;

    static RenderedRecord* insertNew(platform::store::ManagedObjectContext& context);

    QString filename() const;
    void setFilename(const QString& filename);
    QString filepath() const;
    void setFilepath(const QString& filepath);
    // Not optional, unlike a project's thumbpath: the model declares it without the extra flag
    // given to uploadpath.
    QString thumbpath() const;
    void setThumbpath(const QString& thumbpath);
    QString quality() const;
    void setQuality(const QString& quality);
    QString resolution() const;
    void setResolution(const QString& resolution);
    float duration() const;  // seconds, ending clip not counted
    void setDuration(float duration);
    qint32 framerate() const;
    void setFramerate(qint32 framerate);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime& timestamp);
    // Absent until the clip is published to the gallery.
    std::optional<QString> uploadpath() const;
    void setUploadpath(const std::optional<QString>& uploadpath);

    // The other side of ProjectRecord::rendered(); deleting that project deletes this clip too.
    ProjectRecord* project() const;
    void setProject(ProjectRecord* project);
};
