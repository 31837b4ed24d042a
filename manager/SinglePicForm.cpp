#include "manager/SinglePicForm.h"

TFrmSinglePic* FrmSinglePic = nullptr;

TFrmSinglePic::TFrmSinglePic(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FrmSinglePic");
}
