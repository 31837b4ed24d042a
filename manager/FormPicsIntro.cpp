#include "manager/FormPicsIntro.h"

TFrmPicsIntro* FrmPicsIntro = nullptr;

TFrmPicsIntro::TFrmPicsIntro(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FrmPicsIntro");
}
