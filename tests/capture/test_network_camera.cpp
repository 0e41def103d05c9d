#include "capture/CaptureWindow.h"
#include "capture/DriverRegistry.h"
#include "capture/NetworkCameraDriver.h"
#include "tests/support/HttpCamera.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class NetworkCameraTest : public ::testing::Test {
protected:
    void TearDown() override { setPreferredCamera({}); }
    // Connects the window to `url` as driver 0; a camera still starting is kept and retried.
    void connectTo(const QString& url)
    {
        setPreferredCamera(url);
        ASSERT_TRUE(capDriverConnect(&window, 0));
    }
    CaptureWindow window;
};

// A camera that does not answer yet is kept and retried. Then 150 frames sent
// in 3 s arrive in about 3 s: not re-timed to a file's pace (25 a second would
// take 6 s) and never behind the camera. A dropped stream is reopened.
TEST_F(NetworkCameraTest, AbsentCameraIsAwaitedReadAtItsOwnPaceAndReopened)
{
    const int port = closedLoopbackPort();
    connectTo(QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port));
    EXPECT_TRUE(window.latestFrame().isNull());
    QString name;
    QString version;
    ASSERT_TRUE(capGetDriverDescriptionA(0, name, version));
    EXPECT_EQ(name, QStringLiteral("http://***@127.0.0.1:%1/feed.mjpg").arg(port));
    {
        HttpCamera camera(port, 50, 3);
        uint64_t first = 0;
        ASSERT_TRUE(window.waitForFrameAfter(0, 20s, &first));
        EXPECT_EQ(window.latestFrame().size(), QSize(320, 240));
        const Clock::time_point start = Clock::now();
        uint64_t last = first;
        // The stream ends after its 3 s: the camera is then lost.
        while (window.waitForFrameAfter(last, 2s, &last)) {
        }
        const auto elapsed = Clock::now() - start - 2s;
        EXPECT_LT(elapsed, 4500ms);
        EXPECT_GE(last - first, 100u) << "frames arrive as they are sent";
        ASSERT_TRUE(waitUntil([&] { return window.latestFrame().isNull(); }, 10s)) << "the drop is noticed";
    }
    HttpCamera again(port, 10, 60);
    uint64_t number = 0;
    window.latestFrame(&number);
    EXPECT_TRUE(window.waitForFrameAfter(number, 20s, &number)) << "reopened";

    // Picked again, the camera keeps its one connection (this server takes one viewer).
    connectTo(QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port));
    EXPECT_TRUE(window.waitForFrameAfter(number, 5s));

    // Once a camera is in use, a camera that does not answer is not switched to.
    setPreferredCamera(QStringLiteral("http://127.0.0.1:%1/none").arg(closedLoopbackPort()));
    EXPECT_FALSE(capDriverConnect(&window, 0));
    EXPECT_TRUE(window.waitForFrameAfter(0, 5s));
}

TEST_F(NetworkCameraTest, RtspFramesComeLiveAndDecode)
{
    ServerProcess server("rtsp_server.py", {"--codec", "h264", "--rate", "25", "--lifetime", "30"});
    ASSERT_GT(server.port(), 0);
    connectTo(QStringLiteral("rtsp://127.0.0.1:%1/live").arg(server.port()));
    uint64_t first = 0;
    ASSERT_TRUE(window.waitForFrameAfter(0, 20s, &first));
    std::this_thread::sleep_for(1s);
    uint64_t later = 0;
    ASSERT_TRUE(window.waitForFrameAfter(first, 5s, &later));
    EXPECT_GE(later - first, 10u) << "about 25 frames a second";
    const QImage picture = window.latestFrame();
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
}

}  // namespace
