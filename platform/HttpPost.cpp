/*
 * Sends one POST through libcurl's multi interface in separate steps. OpenInternet makes the root
 * easy handle with the user agent, and Connect copies it into a connect-only probe and starts
 * that. OpenRequest and AddHeader put the URL, the POST method and the header list on the root
 * handle, and Send gives it the body and the answer buffer and starts it. Progress moves whichever
 * handle Running names one step without blocking and detaches it once it finishes; Read then hands
 * out the kept answer. tState follows a single running exchange, so the probe is carried to its
 * end before Send starts the request.
 */
#include "platform/HttpPost.h"

#include <curl/curl.h>

#include <algorithm>
#include <optional>

namespace vocora {
namespace {

// The answer as far as it is wanted: whatever the server sends beyond
// `Limit` is not read.
struct tAnswerBuffer {
    std::string Text;
    size_t Limit = 0;
    bool Full = false;
};

// The write callback libcurl calls with size*count bytes at a time; Text never grows past Limit,
// so room cannot wrap. With Limit 10, 8 bytes kept and 5 arriving, 2 are appended and 0 is
// answered. libcurl then ends with CURLE_WRITE_ERROR, which Progress turns into success because
// Full is set. A chunk that exactly fills the room is taken whole.
size_t CollectAnswer(char *data, size_t size, size_t count, void *user)
{
    auto &answer = *static_cast<tAnswerBuffer *>(user);
    const size_t bytes = size * count;
    const size_t room = answer.Limit - answer.Text.size();
    answer.Text.append(data, std::min(bytes, room));
    if (bytes <= room)
        return bytes;
    // Enough: answering fewer bytes than given ends the transfer.
    answer.Full = true;
    return 0;
}

std::string BaseUrl(const tHttpServer &server)
{
    return (server.Https ? "https://" : "http://") + server.Host;
}

// Set on both the probe and the request. NOSIGNAL keeps libcurl from using signals for its
// timeouts. Redirects are not followed, so a 3xx answer comes back as the status and fails
// Progress's 2xx check.
void ApplyServer(CURL *curl, const tHttpServer &server)
{
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, server.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, server.TransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
}

} // namespace

// Body is kept here because CURLOPT_POSTFIELDS points at it without copying, so it must stay
// unchanged until the transfer ends. Multi is made on the first Start.
struct tHttpPost::tState {
    CURL *Curl = nullptr;
    CURLM *Multi = nullptr;
    CURL *Running = nullptr; // the exchange under way: the probe or the request
    curl_slist *Headers = nullptr;
    tHttpServer Server;
    std::string Url;
    std::string Body;
    tAnswerBuffer Answer;
    size_t ReadAt = 0;

    bool Start(CURL *handle, std::string &error)
    {
        if (!Multi)
            Multi = curl_multi_init();
        if (!Multi || curl_multi_add_handle(Multi, handle) != CURLM_OK) {
            error = "the HTTP library could not start";
            // A failed probe is freed here since nothing else holds it; the root handle is kept
            // for the request.
            if (handle != Curl)
                curl_easy_cleanup(handle);
            return false;
        }
        Running = handle;
        return true;
    }

    // Takes the exchange out of the library's hands; the probe is done with.
    void Stop()
    {
        if (!Running)
            return;
        curl_multi_remove_handle(Multi, Running);
        if (Running != Curl)
            curl_easy_cleanup(Running);
        Running = nullptr;
    }

    // Everything closed: the request, the connection, then the root.
    void Close()
    {
        // Every pointer is nulled, so a second Close, as the destructor makes after Cancel, does
        // nothing.
        Stop();
        if (Multi)
            curl_multi_cleanup(Multi);
        Multi = nullptr;
        if (Curl)
            curl_easy_cleanup(Curl);
        Curl = nullptr;
    }
};

tHttpPost::tHttpPost() : state_(std::make_unique<tState>()) {}

tHttpPost::~tHttpPost()
{
    state_->Close();
    if (state_->Headers)
        curl_slist_free_all(state_->Headers);
}

bool tHttpPost::OpenInternet(const std::string &agent)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        error_ = "the HTTP library could not start";
        return false;
    }
    if (!state_->Curl)
        state_->Curl = curl_easy_init();
    if (!state_->Curl) {
        error_ = "the HTTP library could not start";
        return false;
    }
    // The system's proxy settings come from the environment (http_proxy, ...).
    curl_easy_setopt(state_->Curl, CURLOPT_USERAGENT, agent.c_str());
    return true;
}

bool tHttpPost::Connect(const tHttpServer &server)
{
    state_->Server = server;
    if (server.Host.empty()) {
        error_ = "no server";
        return false;
    }
    // Reach the server once to know it answers (name, connection and, for
    // HTTPS, the certificate); the request itself goes on its own connection.
    CURL *probe = curl_easy_duphandle(state_->Curl);
    if (!probe) {
        error_ = "out of memory";
        return false;
    }
    curl_easy_setopt(probe, CURLOPT_URL, (BaseUrl(server) + "/").c_str());
    ApplyServer(probe, server);
    // The probe only connects, with the TLS handshake for HTTPS, and sends no request, so Progress
    // reads no status for it.
    curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
    ApplyServer(state_->Curl, server);
    return state_->Start(probe, error_);
}

bool tHttpPost::OpenRequest(const std::string &path)
{
    state_->Url = BaseUrl(state_->Server) + path;
    CURL *curl = state_->Curl;
    curl_easy_setopt(curl, CURLOPT_URL, state_->Url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Always a fresh answer from the server itself.
    state_->Headers = curl_slist_append(state_->Headers, "Cache-Control: no-cache");
    state_->Headers = curl_slist_append(state_->Headers, "Pragma: no-cache");
    state_->Headers = curl_slist_append(state_->Headers, "Accept:");
    state_->Headers = curl_slist_append(state_->Headers, "Expect:");
    return state_->Headers != nullptr;
}

bool tHttpPost::AddHeader(const std::string &line)
{
    // On failure curl_slist_append returns null and the old list stays in place.
    curl_slist *added = curl_slist_append(state_->Headers, line.c_str());
    if (!added) {
        error_ = "out of memory";
        return false;
    }
    state_->Headers = added;
    return true;
}

bool tHttpPost::Send(const std::string &body, size_t maxAnswer)
{
    CURL *curl = state_->Curl;
    state_->Body = body;
    state_->Answer = {std::string(), maxAnswer, false};
    state_->ReadAt = 0;
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, state_->Headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, state_->Body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(state_->Body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state_->Answer);
    return state_->Start(curl, error_);
}

tHttpProgress tHttpPost::Progress()
{
    CURL *handle = state_->Running;
    if (!handle) {
        error_ = "nothing is being sent";
        return tHttpProgress::Failed;
    }
    int running = 0;
    const CURLMcode step = curl_multi_perform(state_->Multi, &running);
    if (step != CURLM_OK) {
        error_ = curl_multi_strerror(step);
        state_->Stop();
        return tHttpProgress::Failed;
    }
    std::optional<CURLcode> result;
    int queued = 0;
    // Every queued message is drained; only the result for the running handle counts.
    while (CURLMsg *message = curl_multi_info_read(state_->Multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            result = message->data.result;
    if (!result)
        return tHttpProgress::Working;

    // The answer was cut off by us: it holds all that is wanted.
    if (*result == CURLE_WRITE_ERROR && state_->Answer.Full)
        result = CURLE_OK;
    const bool request = handle == state_->Curl;
    long status = 0;
    if (request)
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Detached before the result is judged, so every finished exchange, failed or not, leaves
    // nothing running.
    state_->Stop();
    if (*result != CURLE_OK) {
        error_ = curl_easy_strerror(*result);
        return tHttpProgress::Failed;
    }
    // Only a 2xx answer means the report arrived.
    if (request && (status < 200 || status > 299)) {
        error_ = "the server answered with status " + std::to_string(status);
        return tHttpProgress::Failed;
    }
    return tHttpProgress::Succeeded;
}

void tHttpPost::Cancel()
{
    state_->Close();
    error_ = "cancelled";
}

std::string tHttpPost::Read(size_t size)
{
    const std::string &answer = state_->Answer.Text;
    // ReadAt never passes the answer's size, so the subtraction cannot wrap. A 10-byte answer read
    // in pieces of 4 gives 4, 4 and 2 bytes, then empty strings.
    const size_t n = std::min(size, answer.size() - state_->ReadAt);
    std::string piece = answer.substr(state_->ReadAt, n);
    state_->ReadAt += n;
    return piece;
}

} // namespace vocora
