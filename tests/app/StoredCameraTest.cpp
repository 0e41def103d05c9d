// A stored camera that is gone leaves the search to the start and stays stored;
// a camera lost and back is told once each.
#include "tests/app/AppTestSupport.h"

#include "capture/DemoDriver.h"
#include "capture/DriverRegistry.h"
#include "settings/WatchEvents.h"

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

    // Waits for the reader to see the camera lost or back; the two ticks after tell it at most once.
    void tickWhenReaderSees(bool lost)
    {
        for (auto waited = 0ms; hCapWnd->sourceLost() != lost && waited < 20s; waited += 20ms)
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

TEST_F(StoredCameraTest, StoredFileThatIsGoneFallsBackToTheSearchAndStaysStored)
{
    setDriverEnumerator([] {
        return std::vector<DriverEntry>{{QStringLiteral("room"), [] { return std::make_unique<DemoDriver>(); }}};
    });
    const QString gone = home.filePath(QStringLiteral("garden.mp4"));
    Settings.EXT.CAMERA = gone;
    ASSERT_TRUE(sSaveSettings());
    // A start with no --camera and no HOUNDLY_CAMERA, from what is on disk.
    Settings = SettingsRecord{};
    setPreferredCamera(QString());
    startWindow();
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
    tickWhenReaderSees(false);
    unplugged = true;
    tickWhenReaderSees(true);
    unplugged = false;
    tickWhenReaderSees(false);
    window->close();

    EXPECT_EQ(toldKinds(), (std::vector{Kind::Started, Kind::CameraLost, Kind::CameraBack, Kind::Stopped}));
    for (size_t i = 0; i + 1 < told.size(); ++i)
        EXPECT_EQ(told[i].name, QStringLiteral("rtsp://guard@10.0.0.7/stream")) << i;
    EXPECT_TRUE(told.back().ok) << "the settings were saved";
}

}  // namespace
