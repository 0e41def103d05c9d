#include "capture/frmSelect.h"

#include "capture/CaptureWindow.h"
#include "capture/DriverRegistry.h"
#include "capture/NetworkUrl.h"
#include "settings/Settings.h"
#include "settings/SettingsSaveReport.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

frmSelect::frmSelect(QWidget* parent, std::function<void()> resizeCaptureWindow)
    : QDialog(parent),
      lblDriver(new QLabel(tr("ﾄﾞﾗｲﾊﾞｰ一覧"), this)),
      cmboSource(new QComboBox(this)),
      lblUrl(new QLabel(QStringLiteral("URL"), this)),
      txtUrl(new UrlField(this)),
      cmdSelect(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      resizeCaptureWindow_(std::move(resizeCaptureWindow))
{
    setWindowTitle(tr("ﾄﾞﾗｲﾊﾞｰ選択"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblDriver, 0, 0, 1, 2);
    layout->addWidget(cmboSource, 1, 0, 1, 2);
    layout->addWidget(lblUrl, 2, 0, 1, 2);
    layout->addWidget(txtUrl, 3, 0, 1, 2);
    layout->addWidget(cmdSelect, 4, 0);
    layout->addWidget(cmdCancel, 4, 1);
    txtUrl->setPlaceholderText(QStringLiteral("rtsp://user:password@192.168.1.20/stream1"));
    txtUrl->setMinimumWidth(txtUrl->fontMetrics().horizontalAdvance(txtUrl->placeholderText()) + 16);
    cmdSelect->setDefault(true);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSelect::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmboSource, &QComboBox::currentIndexChanged, this,
            [this](int index) { txtUrl->setEnabled(index == networkEntry_); });
    Form_Load();
}

void frmSelect::Form_Load()
{
    QString name;
    QString version;
    int index = 0;
    for (; capGetDriverDescriptionA(index, name, version); ++index)
        cmboSource->addItem(name.trimmed());
    networkEntry_ = index;
    cmboSource->addItem(tr("ﾈｯﾄﾜｰｸｶﾒﾗ"));
    const QString preferred = preferredCamera();
    txtUrl->setUrl(isNetworkCameraUrl(preferred) ? preferred : QString());
    CAPDRIVERCAPS caps;
    if (capDriverGetCaps(hCapWnd, &caps, sizeof caps))
        cmboSource->setCurrentIndex(static_cast<int>(caps.wDeviceIndex));
    else
        cmboSource->setCurrentIndex(-1);
    txtUrl->setEnabled(cmboSource->currentIndex() == networkEntry_);
}

void frmSelect::cmdSelect_Click()
{
    const int index = cmboSource->currentIndex();
    if (index == networkEntry_) {
        if (!connectNetworkCamera())
            return;
    } else if (index >= 0 && capDriverConnect(hCapWnd, index)) {
        connected();
    }
    accept();
}

bool frmSelect::connectNetworkCamera()
{
    const QString url = txtUrl->url().trimmed();
    if (!isAcceptedCameraUrl(url)) {
        showError(tr("URLが正しくありません。\n"
                      "rtsp://、http://、https:// のどれかで始まり、ﾎｽﾄ名のあるURLを入力して下さい。"));
        txtUrl->setFocus();
        return false;
    }
    // The URL becomes driver 0; the list goes back as it was when it does not answer.
    const QString before = preferredCamera();
    setPreferredCamera(url);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool answered = capDriverConnect(hCapWnd, 0);
    QApplication::restoreOverrideCursor();
    if (!answered) {
        setPreferredCamera(before);
        showError(tr("ﾈｯﾄﾜｰｸｶﾒﾗに接続できません。\n%1").arg(maskUrlCredentials(url)));
        return false;
    }
    connected();
    return true;
}

// The camera now in use is the one the next start opens.
void frmSelect::connected()
{
    Settings.EXT.CAMERA = hCapWnd->driverSource();
    sSaveSettingsReported();
    if (resizeCaptureWindow_)
        resizeCaptureWindow_();
}

void frmSelect::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}
