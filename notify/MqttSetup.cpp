#include "notify/MqttSetup.h"

#include "mail/MailConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

// Host and port, the port 0 when none is given; nothing when it is no broker's address.
std::optional<std::pair<QString, int>> brokerOf(const QString& text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return std::nullopt;
    QString host = words[0];
    QString port = words.value(1);
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        if (end < 0 || (end + 1 < host.size() && (host[end + 1] != u':' || words.size() == 2)))
            return std::nullopt;
        if (end + 1 < host.size())
            port = host.mid(end + 2);
        host = host.mid(1, end - 1);
    } else if (words.size() == 1 && host.count(u':') == 1) {
        // One colon parts a port; more make a bare IPv6 address.
        port = host.section(u':', 1);
        host = host.section(u':', 0, 0);
    }
    bool number = true;
    const int value = port.isEmpty() ? 0 : port.toInt(&number);
    // A URL ("mqtt://user:password@host") is no address: its account belongs in MQTTUSER and MQTTPASS.
    if (host.isEmpty() || host.contains(QRegularExpression(QStringLiteral("[][@/]"))) || !number || value < 0 ||
        value > 65535 || (!port.isEmpty() && value == 0))
        return std::nullopt;
    return std::pair{host, value};
}

}  // namespace

std::optional<MqttSetup> mqttSetupOf(const SettingsRecord::Ext& ext, const QString& appFolder, QString& why)
{
    why.clear();
    const QString broker = ext.MQTT.trimmed();
    if (broker.isEmpty())
        return std::nullopt;
    const std::optional<std::pair<QString, int>> address = brokerOf(broker);
    if (!address) {
        // Text with an account may hold its password: the line names the rule without it.
        const QString shown = broker.contains(u'@') ? QStringLiteral("with an account") : broker;
        why = QStringLiteral("MQTT %1 is no broker: \"host\", \"host port\" or \"host:port\"").arg(shown);
        return std::nullopt;
    }
    MqttSetup setup;
    setup.node = QFileInfo(appFolder).fileName();
    setup.node.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (setup.node.isEmpty())
        setup.node = QStringLiteral("houndly");
    setup.prefix = ext.MQTTTOPIC.trimmed();
    while (setup.prefix.endsWith(u'/'))
        setup.prefix.chop(1);
    if (setup.prefix.isEmpty())
        setup.prefix = QStringLiteral("houndly/") + setup.node;
    if (setup.prefix.contains(u'+') || setup.prefix.contains(u'#') || setup.prefix.startsWith(u'$')) {
        why = QStringLiteral("MQTTTOPIC %1 holds + or #, or begins with $").arg(setup.prefix);
        return std::nullopt;
    }
    MqttOptions& options = setup.options;
    options.host = address->first;
    options.tls = ext.MQTTTLS;
    options.port = address->second != 0 ? address->second : options.tls ? kTlsPort : kPlainPort;
    options.caFile = qEnvironmentVariable(kCaFileVariable);
    options.user = ext.MQTTUSER;
    options.password = ext.MQTTPASS;
    options.clientId = QStringLiteral("houndly-%1-%2").arg(setup.node, QSysInfo::machineHostName());
    options.willTopic = setup.prefix + QStringLiteral("/availability");
    options.willPayload = "offline";
    options.subscription = setup.prefix + QStringLiteral("/set/watch");
    return setup;
}
