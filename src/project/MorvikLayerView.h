#pragma once

#include <QImage>
#include <QWidget>

// An image view whose layer shows one image: the contents are drawn aspect-fit and
// centred, over the view's background. Setting new contents lets the old image go.
// Main thread.
class MorvikLayerView : public QWidget {
    Q_OBJECT
public:
    explicit MorvikLayerView(QWidget* parent = nullptr);

    QImage contents() const { return m_contents; }
    void setContents(const QImage& contents);
    // Set each time new contents reach the layer, for whoever waits on the picture.
    quint64 contentsGeneration() const { return m_generation; }

signals:
    void contentsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_contents;
    quint64 m_generation = 0;
};
