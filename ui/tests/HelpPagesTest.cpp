// The help pages: every topic a window names is written, every link between
// pages leads somewhere, and the contents page reaches every page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// VOCORA_SOURCE_DIR must be defined when this file is compiled. It is the root that every scanned
// path and help page is taken from.
const fs::path kSource = VOCORA_SOURCE_DIR;

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Topics named in the program's sources: "page.html" or "Caption|page.html",
// with or without an anchor (web addresses end in "/page.html" and are left out).
std::map<std::string, std::string> TopicsNamedInTheCode()
{
    // The name must follow a quote or a bar and, after any anchor, end in a quote, so "/page.html"
    // inside a web address never matches. Group 1 is the page without its anchor.
    static const std::regex topic(R"re(["|]([A-Za-z0-9_-]+\.html)(#[A-Za-z0-9_-]*)?")re");
    // emplace keeps the first file found for each page, and the failure messages name that file.
    std::map<std::string, std::string> topics; // page -> first file naming it
    for (const auto &entry : fs::recursive_directory_iterator(kSource)) {
        const fs::path &path = entry.path();
        const std::string relative = fs::relative(path, kSource).string();
        // Build folders, hidden folders and paths containing "/tests/" are skipped, so names in
        // test sources such as this one are not counted.
        if (relative.starts_with("build") || relative.starts_with(".") || relative.find("/tests/") != std::string::npos)
            continue;
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        const std::string text = ReadAll(path);
        for (std::sregex_iterator it(text.begin(), text.end(), topic), end; it != end; ++it)
            topics.emplace((*it)[1].str(), relative);
    }
    return topics;
}

// Keeps the text from the body tag on, or all of it if there is none. It turns every tag into a
// blank and folds runs of whitespace into one, giving roughly the page's readable length.
std::string BodyText(const std::string &html)
{
    const size_t body = html.find("<body>");
    std::string text = std::regex_replace(html.substr(body == std::string::npos ? 0 : body), std::regex("<[^>]*>"), " ");
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

} // namespace

TEST(HelpPages, EveryTopicTheWindowsNameIsWritten)
{
    const auto topics = TopicsNamedInTheCode();
    // At least 30 topics are required, so a scan that finds nothing, for example from a wrong
    // source root, fails instead of passing empty.
    ASSERT_GE(topics.size(), 30u) << "the scan found the windows' topics";
    for (const auto &[page, namer] : topics) {
        SCOPED_TRACE(page + " (named in " + namer + ")");
        const fs::path file = kSource / "help" / page;
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing help page";
        const std::string html = ReadAll(file);
        std::smatch title;
        ASSERT_TRUE(std::regex_search(html, title, std::regex("<title>([^<]+)</title>")));
        EXPECT_TRUE(title[1].str().starts_with("Vocora - ")) << title[1];
        EXPECT_NE(html.find("<h1>"), std::string::npos) << "a heading";
        // At least 200 characters of body text, with tags removed, must be there for a page to
        // count as written rather than a stub.
        EXPECT_GE(BodyText(html).size(), 200u) << "real text: " << BodyText(html);
    }
}

TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorThatExist)
{
    // Group 1 is the target before any '#' and group 3 the anchor after it. A link of only "#x"
    // gives an empty target, meaning the same page.
    static const std::regex href(R"re(href="([^"#]*)(#([^"]*))?")re");
    std::set<std::string> linkedFromIndex;
    for (const auto &entry : fs::directory_iterator(kSource / "help")) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string name = entry.path().filename().string();
        const std::string html = ReadAll(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
            const std::string target = (*it)[1].str(), anchor = (*it)[3].str();
            SCOPED_TRACE(name + " -> " + (*it)[0].str());
            if (target.starts_with("https://") || target.starts_with("http://") || target.starts_with("mailto:"))
                continue;
            EXPECT_EQ(target.find('/'), std::string::npos) << "help pages link only to their neighbours";
            // An empty target stands for the linking page itself, so same-page anchors are checked
            // in that page.
            const fs::path page = kSource / "help" / (target.empty() ? name : target);
            ASSERT_TRUE(fs::is_regular_file(page));
            if (!anchor.empty()) {
                const std::string linked = ReadAll(page);
                // An anchor is found either as id="..." or as name="...".
                EXPECT_TRUE(linked.find("id=\"" + anchor + "\"") != std::string::npos ||
                            linked.find("name=\"" + anchor + "\"") != std::string::npos)
                    << "no anchor " << anchor;
            }
            // Every target linked from index.html is collected. The second pass then requires each
            // other html page to be among them.
            if (name == "index.html")
                linkedFromIndex.insert(target);
        }
    }
    for (const auto &entry : fs::directory_iterator(kSource / "help")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".html" && name != "index.html") {
            EXPECT_TRUE(linkedFromIndex.contains(name)) << name << " is not in the contents";
        }
    }
}
