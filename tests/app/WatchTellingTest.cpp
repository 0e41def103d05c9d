// What the windows tell the watch-event listeners themselves: start, a camera
// lost and back (seen by the detector's tick), stop.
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
    std::optional<DriverFrame> readFrame() override
    {
        return unplugged ? std::nullopt : DemoDriver::readFrame();
    }
};

class WatchTellingTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        unplugged = false;
        setPreferredCamera(QString());
        setDriverEnumerator([] {
            return std::vector<DriverEntry>{
                {UnpluggableCamera().name(), [] { return std::make_unique<UnpluggableCamera>(); }}};
        });
        listener = addWatchListener([this](const WatchEvent& event) { told.push_back(event); });
    }
    void TearDown() override
    {
        removeWatchListener(listener);
        MainWindowFixture::TearDown();
    }

    // Ticks until the reader's state is `lost`; the ticks in between tell it at most once.
    void tickUntilReaderSees(bool lost)
    {
        for (int i = 0; i < 200 && hCapWnd->sourceLost() != lost; ++i)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(hCapWnd->sourceLost(), lost);
        window->camera->Timer1_Timer();
        window->camera->Timer1_Timer();
    }

    std::vector<WatchEvent::Kind> kinds() const
    {
        std::vector<WatchEvent::Kind> result;
        for (const WatchEvent& event : told)
            result.push_back(event.kind);
        return result;
    }

    int listener = 0;
    std::vector<WatchEvent> told;
};

TEST_F(WatchTellingTest, StartCameraLostAndBackAndStopAreToldOnceEach)
{
    using Kind = WatchEvent::Kind;
    startWindow();
    tickUntilReaderSees(false);
    unplugged = true;
    tickUntilReaderSees(true);
    unplugged = false;
    tickUntilReaderSees(false);
    window->close();

    EXPECT_EQ(kinds(), (std::vector{Kind::Started, Kind::CameraLost, Kind::CameraBack, Kind::Stopped}));
    for (size_t i = 0; i + 1 < told.size(); ++i)
        EXPECT_EQ(told[i].name, QStringLiteral("rtsp://guard@10.0.0.7/stream")) << i;
    EXPECT_TRUE(told.back().ok) << "the settings were saved";
}

}  // namespace
