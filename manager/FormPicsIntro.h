#pragma once

// The picture viewer's caption strip: a borderless window with one white,
// word-wrapped label. The start-up creates one hidden instance; no command
// shows it.

#include <QWidget>

class QFrame;
class QLabel;

class TFrmPicsIntro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPicsIntro(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
};

extern TFrmPicsIntro* FrmPicsIntro;
