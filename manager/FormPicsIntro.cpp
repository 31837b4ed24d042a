/*
 * Builds a borderless top-level window whose single frame holds one word-wrapped, plain-text label
 * drawn in white.
 */
#include "manager/FormPicsIntro.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// Global pointer to the instance, null until it is set.
TFrmPicsIntro* FrmPicsIntro = nullptr;

TFrmPicsIntro::TFrmPicsIntro(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("FrmPicsIntro");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    layout->addWidget(Panel1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    // Plain text, so a caption is never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(palette);
    panelLayout->addWidget(Label1);
}
