/*
 * Wraps opening, muxing and closing of FFmpeg files and feeds the libraries' messages into the
 * application log. Both ways of opening a file install the log callback first, so messages about a
 * bad file are already captured. An Output goes through open, writeHeader and writeTrailer in that
 * order, and its destructor releases whatever an early exit leaves open.
 */
#include "platform/media/FfmpegSupport.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "platform/core/Log.h"

#include <cstdarg>
#include <mutex>

namespace platform::ffmpeg {

QString errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return QString::fromUtf8(text);
}

namespace {

// The libraries' own messages, one line each, tagged with their level. A line said
// again and again (a damaged MP3 repeats "Header missing" for every frame) is logged
// once, then counted.
class LibraryLog {
public:
    // Three equal lines followed by a different one give the line once, then "repeated 2 times",
    // then the new line. The count is written when a different line arrives. The lock is needed
    // because FFmpeg may log from several threads.
    void add(int level, const QString& line)
    {
        std::lock_guard lock(m_mutex);
        if (line == m_last) {
            ++m_repeats;
            return;
        }
        flushRepeats();
        m_last = line;
        platform::log(QStringLiteral("FFmpeg %1: %2").arg(levelName(level), line));
    }

private:
    static QString levelName(int level)
    {
        if (level <= AV_LOG_FATAL)
            return QStringLiteral("fatal");
        if (level <= AV_LOG_ERROR)
            return QStringLiteral("error");
        return QStringLiteral("warning");
    }
    void flushRepeats()
    {
        if (m_repeats > 0)
            platform::log(QStringLiteral("FFmpeg: the last message was repeated %1 times").arg(m_repeats));
        m_repeats = 0;
    }

    std::mutex m_mutex;
    QString m_last;
    int m_repeats = 0;
};

void logLibraryMessage(void* object, int level, const char* format, va_list arguments)
{
    // FFmpeg hands a custom callback messages of every level, so the threshold has to be applied
    // here.
    if (level > av_log_get_level())
        return;
    static LibraryLog libraryLog;
    char text[1024];
    // Set afresh for each call, so each message carries the prefix naming its FFmpeg object. Text
    // beyond the buffer is cut off.
    int printPrefix = 1;
    av_log_format_line2(object, level, format, arguments, text, int(sizeof(text)), &printPrefix);
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty())
        libraryLog.add(level, line);
}

}  // namespace

void routeLibraryLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Warnings and errors only: the libraries' progress notes would fill the log.
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(logLibraryMessage);
    });
}

Input openInput(const QString& path, int* error)
{
    routeLibraryLogs();
    AVFormatContext* context = nullptr;
    const QByteArray name = path.toUtf8();
    *error = avformat_open_input(&context, name.constData(), nullptr, nullptr);
    // A failed avformat_open_input frees the context itself, so there is nothing to close here.
    if (*error < 0)
        return nullptr;
    // Ownership is taken before the streams are probed, so a failed probe closes the file on
    // return.
    Input input(context);
    *error = avformat_find_stream_info(context, nullptr);
    if (*error < 0)
        return nullptr;
    *error = 0;
    return input;
}

Output::~Output()
{
    if (!m_context)
        return;
    if (m_context->pb)
        avio_closep(&m_context->pb);
    avformat_free_context(m_context);
}

int Output::open(const QString& path, const char* formatName)
{
    routeLibraryLogs();
    const QByteArray name = path.toUtf8();
    int error = avformat_alloc_output_context2(&m_context, nullptr, formatName, name.constData());
    if (error < 0)
        return error;
    // If this fails the context stays allocated, and the destructor frees it.
    return avio_open(&m_context->pb, name.constData(), AVIO_FLAG_WRITE);
}

int Output::writeHeader(bool indexFirst)
{
    AVDictionary* options = nullptr;
    if (indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const int error = avformat_write_header(m_context, &options);
    // The muxer leaves options it did not recognise in the dictionary, so it is freed whatever the
    // result.
    av_dict_free(&options);
    return error;
}

int Output::writeTrailer()
{
    int error = av_write_trailer(m_context);
    // Closing flushes buffered bytes and can fail by itself, as on a full disk. It also clears pb,
    // which keeps the destructor from closing the file again. The trailer's error takes
    // precedence.
    const int closeError = avio_closep(&m_context->pb);
    return error < 0 ? error : closeError;
}

}  // namespace platform::ffmpeg
