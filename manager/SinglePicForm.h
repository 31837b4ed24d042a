#pragma once

// The picture viewer. Created hidden at start-up; its content comes with
// the picture viewer's own work.

#include <QWidget>

class TFrmSinglePic : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSinglePic(QWidget* parent = nullptr);
};

extern TFrmSinglePic* FrmSinglePic;
