#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

class FrameRecord;
class RenderedRecord;

// A "Projects" record: one per capture.
class ProjectRecord : public platform::store::ManagedObject {
public:
    using ManagedObject::ManagedObject;

    static ProjectRecord* insertNew(platform::store::ManagedObjectContext& context);
    // Every project, newest first.
    static QList<ProjectRecord*> fetchNewestFirst(platform::store::ManagedObjectContext& context, QString* error = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime& timestamp);
    QString resolution() const;
    void setResolution(const QString& resolution);
    QString directory() const;
    void setDirectory(const QString& directory);
    // Absent until the capture has stopped.
    std::optional<QString> thumbpath() const;
    void setThumbpath(const std::optional<QString>& thumbpath);

    // The stored stills in capture order.
    QList<FrameRecord*> frames() const;
    QList<RenderedRecord*> rendered() const;
};
