#pragma once
// A small turning arc with an arrow down (download) or up (upload): the sign that a transfer runs.
#include <QWidget>

class QTimer;

class TBusyIndicator : public QWidget
{
public:
    TBusyIndicator(bool AUpload, QWidget *AParent = nullptr);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    bool FUpload;
    int FAngle = 0;
    QTimer *FTimer;
};
