#include "capture/CapturePreview.h"
#include "capture/CaptureWindow.h"
#include "capture/DemoDriver.h"
#include "capture/DriverRegistry.h"
#include "capture/VideoCompressionDialog.h"
#include "capture/VideoFormatDialog.h"
#include "capture/VideoSourceDialog.h"
#include "capture/frmSelect.h"
#include "settings/Settings.h"
#include "tests/support/HttpCamera.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/TempAppFolder.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestLanguage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Three demo cameras at indices 0..2; the window in use is hCapWnd.
class CaptureUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication<QApplication>();
        useTestLanguage("ja");
        setDriverEnumerator([] {
            std::vector<DriverEntry> drivers;
            for (const char* name : {"first", "second", "third"})
                drivers.push_back({name, [] { return std::make_unique<DemoDriver>(); }, QStringLiteral("/dev/%1").arg(name)});
            return drivers;
        });
        hCapWnd = &window;
        Settings = SettingsRecord{};
    }
    void TearDown() override
    {
        hCapWnd = nullptr;
        setDriverEnumerator({});
        setPreferredCamera({});
        Settings = SettingsRecord{};
    }

    // Clicks OK and returns the text of the message box it shows ("" for none).
    static QString clickOk(frmSelect& dialog)
    {
        QString message;
        QTimer::singleShot(0, [&message] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->windowTitle() + u'|' + box->text();
                box->close();
            }
        });
        dialog.cmdSelect->click();
        return message;
    }
    QByteArray storedFile() const { return readFileBytes(home.filePath(QStringLiteral("houndly.ini"))); }

    void pressOk(QDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    TempAppFolder home;
    CaptureWindow window;
};

TEST_F(CaptureUiTest, DriverSelectionPreselectsTheDriverInUseAndConnectsTheChosenOne)
{
    frmSelect none(nullptr, [] { FAIL() << "nothing was connected"; });
    EXPECT_EQ(none.cmboSource->currentIndex(), -1);
    none.cmdSelect->click();
    EXPECT_FALSE(window.isConnected());

    ASSERT_TRUE(capDriverConnect(&window, 1));
    frmSelect cancelled;
    cancelled.cmboSource->setCurrentIndex(2);
    cancelled.cmdCancel->click();
    EXPECT_EQ(window.driverIndex(), 1);
    EXPECT_TRUE(storedFile().isEmpty()) << "nothing chosen, nothing stored";

    int resized = 0;
    frmSelect dialog(nullptr, [&] { ++resized; });
    ASSERT_EQ(dialog.cmboSource->count(), 4) << "the drivers, then the network camera";
    EXPECT_EQ(dialog.cmboSource->currentIndex(), 1);
    dialog.cmboSource->setCurrentIndex(2);
    dialog.cmdSelect->click();
    EXPECT_EQ(window.driverIndex(), 2);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(Settings.EXT.CAMERA, QStringLiteral("/dev/third"));
    EXPECT_TRUE(storedFile().contains("\nCAMERA=/dev/third\n")) << "saved at once";
}

// The network camera is the list's last entry; its URL field hides the
// password unless it is being edited.
TEST_F(CaptureUiTest, NetworkCameraIsChosenByUrlWithItsPasswordHidden)
{
    const auto focus = [](QWidget* field, QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(field, &event);
    };
    ASSERT_TRUE(capDriverConnect(&window, 0));
    frmSelect dialog;
    ASSERT_EQ(dialog.networkEntry(), 3);
    EXPECT_FALSE(dialog.txtUrl->isEnabled());
    dialog.cmboSource->setCurrentIndex(dialog.networkEntry());
    EXPECT_TRUE(dialog.txtUrl->isEnabled());

    UrlField& field = *dialog.txtUrl;
    field.setUrl(QStringLiteral("rtsp://viewer:s3cret@127.0.0.1:554/live"));
    EXPECT_EQ(field.text(), QStringLiteral("rtsp://viewer:***@127.0.0.1:554/live"));
    focus(&field, QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_EQ(field.text(), QStringLiteral("rtsp://viewer:s3cret@127.0.0.1:554/live"));
    field.setText(QStringLiteral("rtsp://viewer:n3w@127.0.0.1:554/live"));
    focus(&field, QEvent::FocusOut, Qt::PopupFocusReason);
    EXPECT_EQ(field.text(), QStringLiteral("rtsp://viewer:n3w@127.0.0.1:554/live")) << "its own menu is still editing";
    focus(&field, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_EQ(field.text(), QStringLiteral("rtsp://viewer:***@127.0.0.1:554/live"));
    EXPECT_EQ(field.url(), QStringLiteral("rtsp://viewer:n3w@127.0.0.1:554/live"));

    // Refused, or not answering: the dialog stays, the camera in use and the stored one too.
    const int port = closedLoopbackPort();
    const std::pair<QString, QString> failures[] = {
        {QStringLiteral("ftp://viewer:s3cret@127.0.0.1/live"), QStringLiteral("ﾄﾞﾗｲﾊﾞｰ選択|URLが正しくありません。")},
        {QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port),
         QStringLiteral("ﾄﾞﾗｲﾊﾞｰ選択|ﾈｯﾄﾜｰｸｶﾒﾗに接続できません。\nhttp://***@127.0.0.1:%1/feed.mjpg").arg(port)},
    };
    for (const auto& [url, message] : failures) {
        field.setUrl(url);
        EXPECT_TRUE(clickOk(dialog).startsWith(message)) << url.toStdString();
        EXPECT_EQ(dialog.result(), 0) << "still open";
        EXPECT_EQ(window.driverName(), QStringLiteral("first"));
        EXPECT_EQ(preferredCamera(), QString()) << "the list is as it was";
        EXPECT_TRUE(Settings.EXT.CAMERA.isEmpty());
    }

    HttpCamera camera(port, 10, 60);
    const QString url = QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port);
    field.setUrl(url);
    EXPECT_EQ(clickOk(dialog), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(window.driverName(), QStringLiteral("http://***@127.0.0.1:%1/feed.mjpg").arg(port));
    EXPECT_TRUE(window.waitForFrameAfter(0, 20s));
    EXPECT_EQ(Settings.EXT.CAMERA, url);
    EXPECT_TRUE(storedFile().contains("\nCAMERA=http://viewer:r2bqds@127.0.0.1:")) << storedFile().constData();

    frmSelect again;
    EXPECT_EQ(again.cmboSource->currentIndex(), 0) << "the network camera is driver 0 now";
    EXPECT_EQ(again.txtUrl->url(), url);
}

TEST_F(CaptureUiTest, FormatSourceAndCompressionDialogsChangeTheWindow)
{
    ASSERT_TRUE(capDriverConnect(&window, 0));
    VideoFormatDialog format(window);
    ASSERT_EQ(format.cmboSize->count(), 3);
    format.cmboSize->setCurrentIndex(1);
    pressOk(format);
    EXPECT_EQ(window.frameSize(), QSize(320, 240));

    VideoSourceDialog source(window);
    auto* period = qobject_cast<QSpinBox*>(source.editorFor(DemoDriver::kIntruderPeriod));
    ASSERT_NE(period, nullptr);
    period->setValue(10);
    pressOk(source);
    EXPECT_EQ(qobject_cast<QSpinBox*>(VideoSourceDialog(window).editorFor(DemoDriver::kIntruderPeriod))->value(), 10);

    VideoCompressionDialog compression(window);
    compression.txtQuality->setValue(40);
    pressOk(compression);
    EXPECT_EQ(window.compression().quality, 40);
}

TEST_F(CaptureUiTest, PreviewFollowsFramesWhileOnAndSeenAndFillsTheWidgetOnlyWhenScaling)
{
    // Every frame from its own scene time, so consecutive frames always differ.
    auto sceneMs = std::make_shared<std::atomic<int64_t>>(0);
    setDemoSceneClock([sceneMs] { return sceneMs->fetch_add(1000); });
    CapturePreview preview;
    preview.resize(800, 600);
    preview.show();
    ASSERT_TRUE(capDriverConnect(&window, 0));
    ASSERT_TRUE(window.setFrameSize(QSize(320, 240)));
    ASSERT_TRUE(capPreview(&window, true));
    // The preview after the next frame, or after none when `wait` is false.
    const auto shownNext = [&](bool wait = true) {
        uint64_t number = 0;
        window.latestFrame(&number);
        EXPECT_TRUE(!wait || window.waitForFrameAfter(number, 5s));
        preview.refresh();
        return preview.shownPicture();
    };
    const QImage first = shownNext();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(capGrabFrame(&window));  // stops the preview
    EXPECT_EQ(shownNext(), first);

    ASSERT_TRUE(capPreview(&window, true));
    preview.hide();
    EXPECT_EQ(shownNext(false), first) << "a hidden preview takes no frame";
    preview.show();
    EXPECT_NE(shownNext(false), first);

    setDemoSceneClock([] { return int64_t{1000}; });
    for (const bool scale : {true, false}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(capPreviewScale(&window, scale));
        shownNext();
        const QImage shown = preview.grab().toImage();
        EXPECT_NEAR(qGray(shown.pixel(5, 5)), qGray(window.latestFrame().pixel(5, 5)), 12);
        // Beyond the frame's own size: the room when scaled, else black.
        EXPECT_EQ(shown.pixel(700, 500) == qRgb(0, 0, 0), !scale);
    }
    setDemoSceneClock({});
}

}  // namespace
