#include "platform/media/FfmpegSupport.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace platform::ffmpeg {

QString errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return QString::fromUtf8(text);
}

namespace {

// Errors only: the libraries' progress notes would fill the app's log.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace

Input openInput(const QString& path, int* error)
{
    quietLibraries();
    AVFormatContext* context = nullptr;
    const QByteArray name = path.toUtf8();
    *error = avformat_open_input(&context, name.constData(), nullptr, nullptr);
    if (*error < 0)
        return nullptr;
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
    quietLibraries();
    const QByteArray name = path.toUtf8();
    int error = avformat_alloc_output_context2(&m_context, nullptr, formatName, name.constData());
    if (error < 0)
        return error;
    return avio_open(&m_context->pb, name.constData(), AVIO_FLAG_WRITE);
}

int Output::writeHeader(bool indexFirst)
{
    AVDictionary* options = nullptr;
    if (indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const int error = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    return error;
}

int Output::writeTrailer()
{
    int error = av_write_trailer(m_context);
    const int closeError = avio_closep(&m_context->pb);
    return error < 0 ? error : closeError;
}

}  // namespace platform::ffmpeg
