#pragma once

#include <QDateTime>
#include <QString>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

class ProjectRecord;

// A "Frames" record: one per stored still.
class FrameRecord : public platform::store::ManagedObject {
public:
    using ManagedObject::ManagedObject;

    static FrameRecord* insertNew(platform::store::ManagedObjectContext& context);

    QString filename() const;
    void setFilename(const QString& filename);
    QString filepath() const;
    void setFilepath(const QString& filepath);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime& timestamp);

    ProjectRecord* project() const;
    // Puts this frame last in the project's frames.
    void setProject(ProjectRecord* project);
};
