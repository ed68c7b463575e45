#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUiLoader>
#include <functional>
#include <optional>

namespace platform {

// Loads the interface files resources/ui/<name>.ui at run time and creates our own
// view classes for the class names registered here; every other class is Qt's. A
// file with several styles holds a plain container whose children are the styles,
// in index order.
class UiLoader : public QUiLoader {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    explicit UiLoader(QObject* parent = nullptr);

    template <class T>
    static void registerWidget(const QString& className)
    {
        registerFactory(className, [](QWidget* parent) -> QWidget* { return new T(parent); });
    }
    static void registerFactory(const QString& className, Factory factory);

    // Loads resources/ui/<name>.ui (Bundle::pathForResource(name, "ui", "ui")); logs
    // "Interface file not found: <name>" or the loader's error and returns nullptr on failure.
    static QWidget* load(const QString& name, QWidget* parent = nullptr);
    // Every style of the file, in index order.
    static QList<QWidget*> loadStyles(const QString& name, QWidget* parent = nullptr);
    // The style at index `style`; logs and returns nullptr when the file has none there.
    static QWidget* loadStyle(const QString& name, int style, QWidget* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

private:
    // The styles moved out of the file's container: all, or the one at `only`.
    static QList<QWidget*> takeStyles(const QString& name, QWidget* parent, std::optional<int> only);
    QWidget* loadFile(const QString& name, QWidget* parent);
    void awakeCreated();

    QList<QPointer<QWidget>> m_created;  // of registered classes, in creation order
};

}  // namespace platform
