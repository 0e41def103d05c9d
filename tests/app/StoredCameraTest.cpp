// The camera picked in the driver selection is the one the next start opens,
// whether it answers then or not; a camera lost and back is told once each.
#include "tests/app/AppTestSupport.h"

#include "capture/DemoDriver.h"
#include "capture/DriverRegistry.h"
#include "capture/frmSelect.h"
#include "settings/WatchEvents.h"
#include "tests/support/HttpCamera.h"
#include "tests/support/LoopbackServers.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> unplugged{false};

// The demo camera on a cable the test can pull: reads and reopening fail meanwhile.
class UnpluggableCamera : public DemoDriver {
public:
    QString name() const override { return QStringLiteral("rtsp://guard:hunter2@10.0.0.7/stream"); }
    bool open() override { return !unplugged && DemoDriver::open(); }
    std::optional<DriverFrame> readFrame() override { return unplugged ? std::nullopt : DemoDriver::readFrame(); }
};

class StoredCameraTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        listener = addWatchListener([this](const WatchEvent& event) { told.push_back(event); });
    }
    void TearDown() override
    {
        removeWatchListener(listener);
        MainWindowFixture::TearDown();
    }

    // A start with no --camera and no HOUNDLY_CAMERA, from what is on disk.
    void restart()
    {
        if (window)
            window->close();
        window.reset();
        Settings = SettingsRecord{};
        setPreferredCamera(QString());
        startWindow();
    }
    void storeCamera(const QString& camera)
    {
        Settings.EXT.CAMERA = camera;
        ASSERT_TRUE(sSaveSettings());
    }
    // Waits for the reader to see the camera lost or back; the two ticks after tell it at most once.
    void tickWhenReaderSees(bool lost, std::chrono::seconds bound)
    {
        for (auto waited = 0ms; hCapWnd->sourceLost() != lost && waited < bound; waited += 20ms)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(hCapWnd->sourceLost(), lost);
        window->camera->Timer1_Timer();
        window->camera->Timer1_Timer();
    }
    std::vector<WatchEvent::Kind> toldKinds() const
    {
        std::vector<WatchEvent::Kind> kinds;
        for (const WatchEvent& event : told)
            kinds.push_back(event.kind);
        return kinds;
    }

    int listener = 0;
    std::vector<WatchEvent> told;
};

TEST_F(StoredCameraTest, CameraPickedInTheDialogIsOpenedAtTheNextStart)
{
    ServerProcess server(QStringLiteral("rtsp_server.py"), {QStringLiteral("--lifetime"), QStringLiteral("60")});
    ASSERT_GT(server.port(), 0);
    const QString url = QStringLiteral("rtsp://viewer:s3cret@127.0.0.1:%1/live").arg(server.port());
    startWindow();
    bool seen = false;
    whileModal(
        [&url](QWidget* dialog) {
            auto* select = qobject_cast<frmSelect*>(dialog);
            ASSERT_NE(select, nullptr);
            select->cmboSource->setCurrentIndex(select->networkEntry());
            select->txtUrl->setUrl(url);
            select->cmdSelect->click();
        },
        &seen);
    window->menu.mnu_Drive->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(storedValue(QStringLiteral("EXT"), QStringLiteral("CAMERA")),
              QStringLiteral("rtsp://viewer:r2bqds@127.0.0.1:%1/live").arg(server.port()));

    restart();
    EXPECT_EQ(hCapWnd->driverName(), QStringLiteral("rtsp://***@127.0.0.1:%1/live").arg(server.port()));
    EXPECT_TRUE(hCapWnd->waitForFrameAfter(0, 20s));
    EXPECT_EQ(Settings.EXT.CAMERA, url);
}

TEST_F(StoredCameraTest, StoredNetworkCameraNotAnsweringIsKeptLostUntilItComes)
{
    const int port = closedLoopbackPort();
    const QString url = QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port);
    storeCamera(url);
    restart();
    EXPECT_EQ(hCapWnd->driverName(), QStringLiteral("http://***@127.0.0.1:%1/feed.mjpg").arg(port));
    tickWhenReaderSees(true, 0s);

    HttpCamera camera(port, 10, 60);
    tickWhenReaderSees(false, 20s);
    EXPECT_TRUE(hCapWnd->waitForFrameAfter(0, 10s));
    window->close();
    EXPECT_EQ(toldKinds(), (std::vector{WatchEvent::Kind::Started, WatchEvent::Kind::CameraLost,
                                        WatchEvent::Kind::CameraBack, WatchEvent::Kind::Stopped}));
    Settings = SettingsRecord{};
    ASSERT_TRUE(sLoadSettings());
    EXPECT_EQ(Settings.EXT.CAMERA, url) << "kept";
}

TEST_F(StoredCameraTest, StoredFileThatIsGoneFallsBackToTheSearchAndStaysStored)
{
    setDriverEnumerator([] {
        return std::vector<DriverEntry>{{QStringLiteral("room"), [] { return std::make_unique<DemoDriver>(); }}};
    });
    const QString gone = home.filePath(QStringLiteral("garden.mp4"));
    storeCamera(gone);
    restart();
    EXPECT_EQ(hCapWnd->driverName(), QStringLiteral("room"));
    EXPECT_EQ(hCapWnd->driverIndex(), 1);
    window->close();
    EXPECT_EQ(storedValue(QStringLiteral("EXT"), QStringLiteral("CAMERA")), gone);
}

TEST_F(StoredCameraTest, CameraUnpluggedWhileWatchedIsToldLostAndBackWithoutItsPassword)
{
    using Kind = WatchEvent::Kind;
    unplugged = false;
    setPreferredCamera(QString());
    setDriverEnumerator([] {
        return std::vector<DriverEntry>{{UnpluggableCamera().name(), [] { return std::make_unique<UnpluggableCamera>(); }}};
    });
    startWindow();
    tickWhenReaderSees(false, 10s);
    unplugged = true;
    tickWhenReaderSees(true, 10s);
    unplugged = false;
    tickWhenReaderSees(false, 10s);
    window->close();

    EXPECT_EQ(toldKinds(), (std::vector{Kind::Started, Kind::CameraLost, Kind::CameraBack, Kind::Stopped}));
    for (size_t i = 0; i + 1 < told.size(); ++i)
        EXPECT_EQ(told[i].name, QStringLiteral("rtsp://guard@10.0.0.7/stream")) << i;
    EXPECT_TRUE(told.back().ok) << "the settings were saved";
}

}  // namespace
