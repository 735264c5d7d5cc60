#include "platform/HttpPost.h"

#include <curl/curl.h>

namespace vocora {

struct tHttpPost::tState {
    CURL *Curl = nullptr;
    curl_slist *Headers = nullptr;
    tHttpServer Server;
    std::string Url;
    std::string Body;
    std::string Answer;
    size_t ReadAt = 0;
};

namespace {

size_t CollectAnswer(char *data, size_t size, size_t count, void *user)
{
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}

std::string BaseUrl(const tHttpServer &server)
{
    return (server.Https ? "https://" : "http://") + server.Host;
}

void ApplyServer(CURL *curl, const tHttpServer &server)
{
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, server.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, server.TransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
}

} // namespace

tHttpPost::tHttpPost() : state_(std::make_unique<tState>()) {}

tHttpPost::~tHttpPost()
{
    // Request, connection, then the root: all one handle here.
    if (state_->Headers)
        curl_slist_free_all(state_->Headers);
    if (state_->Curl)
        curl_easy_cleanup(state_->Curl);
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
    curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode rc = curl_easy_perform(probe);
    curl_easy_cleanup(probe);
    if (rc != CURLE_OK) {
        error_ = curl_easy_strerror(rc);
        return false;
    }
    ApplyServer(state_->Curl, server);
    return true;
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
    curl_slist *added = curl_slist_append(state_->Headers, line.c_str());
    if (!added) {
        error_ = "out of memory";
        return false;
    }
    state_->Headers = added;
    return true;
}

bool tHttpPost::Send(const std::string &body)
{
    CURL *curl = state_->Curl;
    state_->Body = body;
    state_->Answer.clear();
    state_->ReadAt = 0;
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, state_->Headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, state_->Body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(state_->Body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state_->Answer);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        error_ = curl_easy_strerror(rc);
        return false;
    }
    return true;
}

std::string tHttpPost::Read(size_t size)
{
    const size_t n = std::min(size, state_->Answer.size() - state_->ReadAt);
    std::string piece = state_->Answer.substr(state_->ReadAt, n);
    state_->ReadAt += n;
    return piece;
}

} // namespace vocora
