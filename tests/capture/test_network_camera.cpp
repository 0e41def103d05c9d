// Network cameras: how their URLs are told and masked, FFmpeg's complaints
// about them, and live HTTP and RTSP streams from loopback servers.
#include "capture/CaptureWindow.h"
#include "capture/DriverRegistry.h"
#include "capture/FfmpegLog.h"
#include "capture/NetworkUrl.h"
#include "tests/support/HttpCamera.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/StandardError.h"
#include "tests/support/TestApplication.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A network camera by its scheme; one typed in the driver selection also needs a host.
TEST(NetworkUrl, NetworkCamerasAreToldFromOtherSourcesAndTheirCredentialsMasked)
{
    const struct {
        const char* source;
        bool network, typedAccepted;
    } sources[] = {
        {"rtsp://cam.local/live", true, true}, {"RTSP://user:p@ss@10.0.0.7:554/s1", true, true},
        {"http://127.0.0.1:8080/feed.mjpg", true, true}, {"https://[::1]/video", true, true},
        {"rtsp://cam", true, true}, {"rtsp://", true, false}, {"rtsp://user:pw@/live", true, false},
        {"rtsp://cam /live", true, false}, {"http://cam:0/", true, false}, {"http://cam:65536/", true, false},
        {"http://cam:port/", true, false}, {"rtsp://cam/live\n", true, false}, {"ftp://cam/live", false, false},
        {"cam.local/live", false, false}, {"", false, false}, {"demo", false, false}, {"/dev/video0", false, false},
        {"file:///tmp/clip.avi", false, false}, {"rtsp.avi", false, false},
    };
    for (const auto& row : sources) {
        EXPECT_EQ(isNetworkCameraUrl(QString::fromUtf8(row.source)), row.network) << row.source;
        EXPECT_EQ(isAcceptedCameraUrl(QString::fromUtf8(row.source)), row.typedAccepted) << row.source;
    }

    const struct {
        const char* text;
        const char* masked;
    } rows[] = {
        {"rtsp://admin:s3cret@10.0.0.9:554/live", "rtsp://***@10.0.0.9:554/live"},
        {"http://viewer@cam/video.mjpg", "http://***@cam/video.mjpg"}, {"RTSP://a:b@cam/1", "RTSP://***@cam/1"},
        {"http://admin:p@ss@cam/v?next=a@b", "http://***@cam/v?next=a@b"},
        {"opening rtsp://a:b@x/1 and http://c:d@y/2 failed", "opening rtsp://***@x/1 and http://***@y/2 failed"},
        {"rtsp://cam/live", "rtsp://cam/live"},
        {"mail me at someone@example.org", "mail me at someone@example.org"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(maskUrlCredentials(QString::fromLatin1(row.text)), QString::fromLatin1(row.masked));
}

// FFmpeg repeats a complaint for every frame; the log keeps one line a minute of
// each, names the part that complained instead of its address, and drops what
// is not a warning or an error.
TEST(FfmpegLog, WarningsAndErrorsOnceAMinuteEachWithoutCredentials)
{
    installFfmpegLog();
    AVCodecContext* first = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    AVCodecContext* second = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    const QString written = QString::fromUtf8(standardErrorOf([first, second] {
        for (int frame = 0; frame < 30; ++frame) {
            av_log(first, AV_LOG_WARNING, "unable to decode APP fields: %s\n", "Invalid data");
            av_log(second, AV_LOG_WARNING, "unable to decode APP fields: %s\n", "Invalid data");
        }
        av_log(nullptr, AV_LOG_ERROR, "Cannot open rtsp://admin:s3cret@10.0.0.9/live\n");
        av_log(nullptr, AV_LOG_INFO, "Stream #0: Video: mjpeg\n");
        av_log(first, AV_LOG_VERBOSE, "chatter\n");
        for (int frame = 0; frame < 300; ++frame)  // ever-changing messages: 256 different ones a minute
            av_log(nullptr, AV_LOG_ERROR, "frame %d lost\n", frame);
    }));
    avcodec_free_context(&first);
    avcodec_free_context(&second);

    EXPECT_EQ(written.count(QStringLiteral("houndly: ffmpeg mjpeg: unable to decode APP fields: Invalid data\n")), 1)
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("houndly: ffmpeg: Cannot open rtsp://***@10.0.0.9/live\n")));
    EXPECT_FALSE(written.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(written.contains(QStringLiteral("admin")));
    EXPECT_FALSE(written.contains(QStringLiteral("Stream #0")));
    EXPECT_FALSE(written.contains(QStringLiteral("chatter")));
    EXPECT_FALSE(written.contains(QStringLiteral("0x"))) << "no addresses";
    EXPECT_EQ(written.count(QStringLiteral(" lost\n")), 256 - 2);

    // A minute later the same complaint is written again, and the full memory makes room.
    static Clock::time_point now = Clock::now() + 1h;
    setFfmpegLogClock([] { return now; });
    std::string repeats;
    for (const auto step : {0s, 59s, 1s}) {
        now += step;
        repeats += standardErrorOf([] { av_log(nullptr, AV_LOG_ERROR, "frame 299 lost\n"); }).isEmpty() ? '-' : 'W';
    }
    setFfmpegLogClock(&Clock::now);
    EXPECT_EQ(repeats, "W-W");
}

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
    QString name, version;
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
    {
        // Lost, it is tried every 3 s: when two tries reach a listener that hangs up on them.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        std::vector<Clock::time_point> tries;
        for (pollfd waiting{listener, POLLIN, 0}; tries.size() < 2 && ::poll(&waiting, 1, 10000) == 1;) {
            tries.push_back(Clock::now());
            ::close(::accept(listener, nullptr, nullptr));
        }
        ::close(listener);
        ASSERT_EQ(tries.size(), 2u);
        EXPECT_GE(tries[1] - tries[0], 2900ms);
        EXPECT_LT(tries[1] - tries[0], 4000ms);
    }
    HttpCamera again(port, 10, 60);
    uint64_t number = 0;
    window.latestFrame(&number);
    EXPECT_TRUE(window.waitForFrameAfter(number, 20s, &number)) << "reopened";

    // Picked again, the camera keeps its one connection (this server takes one viewer).
    connectTo(QStringLiteral("http://viewer:s3cret@127.0.0.1:%1/feed.mjpg").arg(port));
    EXPECT_TRUE(window.waitForFrameAfter(number, 5s));

    // Once a camera is in use, one that does not answer is not switched to, after 5 s of waiting for it.
    ServerProcess silent(QStringLiteral("silent_server.py"), {QStringLiteral("--lifetime"), QStringLiteral("20")});
    setPreferredCamera(QStringLiteral("http://127.0.0.1:%1/none").arg(silent.port()));
    const Clock::time_point asked = Clock::now();
    EXPECT_FALSE(capDriverConnect(&window, 0));
    EXPECT_GE(Clock::now() - asked, 4900ms);
    EXPECT_LT(Clock::now() - asked, 7000ms);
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
