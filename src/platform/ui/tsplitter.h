#pragma once

#include "control.h"

#include <QSplitter>

// A splitter. Unlike a control between two aligned neighbours, it holds the panes it divides: add them with addWidget().
class TSplitter : public QSplitter, public ui::Control<TSplitter> {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);

    int minSize() const { return m_minSize; }
    void setMinSize(int size) { m_minSize = size; }

private:
    int m_minSize = 30;
};
