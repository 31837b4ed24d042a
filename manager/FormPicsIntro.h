#pragma once

// The picture viewer's caption strip. Created hidden at start-up; its
// content comes with the picture viewer's own work.

#include <QWidget>

class TFrmPicsIntro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPicsIntro(QWidget* parent = nullptr);
};

extern TFrmPicsIntro* FrmPicsIntro;
