/*
 * Builds widget trees from interface files, making registered classes through their factories and
 * leaving the rest to QUiLoader. The static loads each use a loader of their own: loadFile finds
 * and parses the file, createWidget is called back for its widgets and notes those a factory made,
 * and awakeCreated then calls the ones still alive. The factory table is shared by the whole
 * process, so a class has to be registered before a file that names it is loaded.
 */
#include "platform/ui/UiLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/ui/InterfaceFileAware.h"

namespace platform {
namespace {

QHash<QString, UiLoader::Factory>& factories()
{
    static QHash<QString, UiLoader::Factory> registered;
    return registered;
}

// A widget moved out of its file's container is hidden by the move; one the file
// does not hide shows again with its new parent.
void moveTo(QWidget* widget, QWidget* parent)
{
    // Read before the move, since setParent can hide the widget itself and the file's own choice
    // would be lost.
    const bool hidden = widget->isHidden();
    widget->setParent(parent);
    // Without a parent, show() would open the widget as a window of its own.
    if (parent && !hidden)
        widget->show();
}

}  // namespace

UiLoader::UiLoader(QObject* parent) : QUiLoader(parent) {}

void UiLoader::registerFactory(const QString& className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

QWidget* UiLoader::load(const QString& name, QWidget* parent)
{
    UiLoader loader;
    QWidget* root = loader.loadFile(name, parent);
    // Runs once the whole tree stands with its properties set; in createWidget it would be too
    // early for that.
    if (root)
        loader.awakeCreated();
    return root;
}

QList<QWidget*> UiLoader::loadStyles(const QString& name, QWidget* parent)
{
    return takeStyles(name, parent, std::nullopt);
}

QWidget* UiLoader::loadStyle(const QString& name, int style, QWidget* parent)
{
    return takeStyles(name, parent, style).value(0);
}

QList<QWidget*> UiLoader::takeStyles(const QString& name, QWidget* parent, std::optional<int> only)
{
    UiLoader loader;
    QWidget* container = loader.loadFile(name, nullptr);
    if (!container)
        return {};
    // Direct children only, or widgets nested inside a style would count as styles and shift the
    // indexes.
    QList<QWidget*> styles = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (only) {
        // value() gives null for an index out of range. With three styles, index 3 is logged, the
        // list becomes empty and all three go with the container.
        QWidget* chosen = styles.value(*only);
        if (!chosen)
            log(QStringLiteral("Interface file %1 has no style %2").arg(name).arg(*only));
        styles = chosen ? QList<QWidget*>{chosen} : QList<QWidget*>{};
    }
    // Has to come before the delete below, which takes every child the container still has.
    for (QWidget* style : std::as_const(styles))
        moveTo(style, parent);
    delete container;  // with the styles not taken
    loader.awakeCreated();
    return styles;
}

QWidget* UiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto found = factories().constFind(className);
    if (found == factories().constEnd())
        return QUiLoader::createWidget(className, parent, name);
    QWidget* widget = (*found)(parent);
    // The factory is given just the parent, so the name is set here; lookups such as findChild
    // depend on it.
    widget->setObjectName(name);
    m_created.append(widget);
    return widget;
}

QWidget* UiLoader::loadFile(const QString& name, QWidget* parent)
{
    const QString path = Bundle::pathForResource(name, QStringLiteral("ui"), QStringLiteral("ui"));
    if (path.isEmpty()) {
        log(QStringLiteral("Interface file not found: %1").arg(name));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Interface file %1 not readable: %2").arg(name, file.errorString()));
        return nullptr;
    }
    // Relative image paths in the file are relative to the file's folder.
    setWorkingDirectory(QFileInfo(path).absoluteDir());
    QWidget* root = QUiLoader::load(&file, parent);
    if (!root)
        log(QStringLiteral("Interface file %1 not loaded: %2").arg(name, errorString()));
    return root;
}

void UiLoader::awakeCreated()
{
    // Only the widgets still alive: those of the styles not taken are gone.
    for (const QPointer<QWidget>& widget : std::as_const(m_created)) {
        // A cast across from QWidget to the interface. It gives null for a widget already deleted
        // as well as for one without the interface.
        if (auto* aware = dynamic_cast<InterfaceFileAware*>(widget.data()))
            aware->awakeFromInterfaceFile();
    }
    m_created.clear();
}

}  // namespace platform
