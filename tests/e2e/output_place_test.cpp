// What is found at the output path decides what a run may open and replace.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// The link test's expected error spells this number out as "user 65534", so the two must change
// together. It has to differ from the running user, or the link would count as the user's own.
constexpr uid_t OTHER_USER = 65534;
constexpr gid_t OTHER_GROUP = 65534;

const std::string DRAWING = entities_dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});

bool is_root() {
    return ::geteuid() == 0;
}

// Does not follow a link at the path, so a link that was replaced by a file shows up as a change.
// If the call fails, the test is marked failed and the zeroed struct is returned.
struct stat lstat_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Binding is what creates the file, and closing the descriptor does not remove it, so the socket
// is still at the path when the program runs.
void make_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the null that strcpy adds.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    ::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Lists a folder through its descriptor, for folders whose full path is too long to open. Opening
// "." gives a descriptor of its own for closedir to close, so dir_fd stays usable; a duplicate
// would share its read position, and a second listing would start where the first one ended.
std::vector<std::string> entries_at(int dir_fd) {
    std::vector<std::string> names;
    DIR* d = ::fdopendir(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A pipe, socket or device at the output path, or behind a link there, is refused by name. It
// is never opened (a pipe without a reader would block the run) nor replaced by a regular file
// (a pipe with a reader, or a device, was).
TEST(OutputPlace, SpecialFileIsRefusedAndLeftAsItIs) {
    // The text in what also selects the setup in the loop below, so rewording a case can change
    // what it tests.
    struct Case {
        const char* what;
        std::string special; // where the special file is, in the folder
        std::string kind;
        bool needs_root;
    };
    const Case cases[] = {
        {"pipe", "pump.elmt", "a named pipe (FIFO)", false},
        {"pipe with a reader", "pump.elmt", "a named pipe (FIFO)", false},
        {"socket", "pump.elmt", "a socket", false},
        {"link to a pipe", "store/pipe", "a named pipe (FIFO)", false},
        {"pipe named as the output", "store/pipe", "a named pipe (FIFO)", false},
        {"device", "pump.elmt", "a character device", true},
        {"link to a device", "store/null", "a character device", true},
    };
    // GTEST_SKIP leaves the test at once, so a skipped case is only noted here and reported after
    // the other cases have run.
    bool skipped = false;
    for (const Case& c : cases) {
        if (c.needs_root && !is_root()) {
            skipped = true;
            continue;
        }
        std::string what = c.what;
        ScratchDir dir;
        write_file(dir / "pump.dxf", DRAWING);
        fs::create_directory(dir / "store");
        fs::path special = dir / c.special;
        bool named = what == "pipe named as the output";
        // The error names the output as the run was given it, then the special file it leads to.
        // For "link to a pipe" that is "could not create output file pump.elmt: store/pipe is a
        // named pipe (FIFO)".
        std::string shown = named ? c.special : "pump.elmt";
        std::vector<std::string> args = {"pump.dxf"};
        // A link made here dangles until its target is created below. The target is relative, so
        // it resolves from the scratch folder.
        if (named)
            args.push_back("--output=" + c.special);
        else if (c.special != "pump.elmt")
            fs::create_symlink(c.special, dir / "pump.elmt");
        int reader = -1;
        // Matches the four pipe cases. With a reader present, opening the pipe for writing would
        // not block, so that case needs a test of its own; O_NONBLOCK lets the reader itself open
        // before there is a writer.
        if (what.find("pipe") != std::string::npos) {
            ASSERT_EQ(::mkfifo(special.c_str(), 0644), 0);
            if (what == "pipe with a reader")
                reader = ::open(special.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else if (what == "socket") {
            make_socket(special);
        } else {
            ASSERT_EQ(::mknod(special.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << what;
        }
        // Taken before the run, so that a special file replaced by a regular one is noticed
        // afterwards.
        mode_t kind = lstat_of(special).st_mode & S_IFMT;
        auto before = dir.entries();

        RunOptions options;
        // If the program opened a pipe that has no reader it would wait forever; the limit turns
        // that into a failed check.
        options.time_limit_s = 20;
        RunResult r = run_quillmark(args, dir.path, options);
        if (reader >= 0) ::close(reader);
        EXPECT_TRUE(r.exited) << what << ": ended by signal " << r.status;
        EXPECT_EQ(r.status, 101) << what;
        EXPECT_EQ(r.err, "Error: could not create output file " + shown + ": " + c.special +
                             " is " + c.kind + ", not a regular file\n")
            << what;
        EXPECT_EQ(lstat_of(special).st_mode & S_IFMT, kind) << what;
        EXPECT_EQ(dir.entries(), before) << what;
        // A default iterator is the end, so the left side is true when store is empty, which is
        // expected only where the special file is pump.elmt itself.
        EXPECT_EQ(fs::directory_iterator(dir / "store") == fs::directory_iterator(),
                  c.special == "pump.elmt")
            << what; // nothing staged beside the special file either
    }
    if (skipped) GTEST_SKIP() << "device nodes need root to be made; their cases did not run";
}

// Another user's link is followed only in a folder of theirs, as the kernel does in sticky
// world-writable folders: elsewhere it could make the run replace a file of their choosing.
TEST(OutputPlace, LinkOfAnotherUserIsFollowedOnlyInTheirFolder) {
    if (!is_root()) GTEST_SKIP() << "giving a link to another user needs root";
    // In the first round root owns the folder and the other user owns only the link, so the link
    // is refused. In the second both belong to that user, and it is followed.
    for (bool their_folder : {false, true}) {
        ScratchDir dir;
        fs::path box = dir / "box";
        fs::create_directory(box);
        write_file(box / "pump.dxf", DRAWING);
        write_file(box / "kept.elmt", "old");
        fs::create_symlink("kept.elmt", box / "pump.elmt");
        // lchown changes the link itself; chown would follow it and give away kept.elmt instead.
        ASSERT_EQ(::lchown((box / "pump.elmt").c_str(), OTHER_USER, OTHER_GROUP), 0);
        if (their_folder) {
            ASSERT_EQ(::chown(box.c_str(), OTHER_USER, OTHER_GROUP), 0);
        }

        RunResult r = run_quillmark({"pump.dxf"}, box);
        // Followed or refused, the link stays a link: a successful run replaces the file it points
        // to.
        EXPECT_TRUE(fs::is_symlink(box / "pump.elmt"));
        if (their_folder) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(read_file(box / "kept.elmt").starts_with("<?xml")); // written through it
        } else {
            EXPECT_EQ(r.status, 101);
            EXPECT_EQ(r.err, "Error: could not create output file pump.elmt: the symbolic link "
                             "pump.elmt belongs to user 65534, who is neither the running user "
                             "nor the owner of its folder, so it is not followed\n");
            EXPECT_EQ(read_file(box / "kept.elmt"), "old");
        }
        EXPECT_EQ(entries_of(box),
                  (std::vector<std::string>{"kept.elmt", "pump.dxf", "pump.elmt"}));
    }
}

// An output that leads to the drawing, by any spelling or link, is a usage error found before
// the drawing is read: the drawing keeps its bytes and nothing is written anywhere.
TEST(OutputPlace, OutputThatNamesTheDrawingIsRefused) {
    // ABSOLUTE stands for the drawing's full path, which is known only once the scratch folder
    // exists; the loop fills it in both in the option and in the expected error.
    struct Case {
        std::string drawing;
        std::vector<std::string> options;
        std::string error; // between "Error: " and the usage line
    };
    const std::string read = " names the drawing being read";
    const Case cases[] = {
        {"pump.dxf", {"--output=pump.dxf"}, "option --output=pump.dxf" + read},
        {"pump.dxf", {"--output=./pump.dxf"}, "option --output=./pump.dxf" + read},
        {"pump.dxf", {"--output=sub/../pump.dxf"}, "option --output=sub/../pump.dxf" + read},
        {"pump.dxf", {"--output=ABSOLUTE"}, "option --output=ABSOLUTE" + read},
        {"pump.dxf", {"--output=soft.dxf"}, "option --output=soft.dxf" + read},
        {"pump.dxf", {"--output=hard.dxf"}, "option --output=hard.dxf" + read},
        {"soft.dxf", {"--output=pump.dxf"}, "option --output=pump.dxf" + read},
        {"pump.dxf", {"--full", "--svg=pump.dxf"}, "option --svg=pump.dxf" + read},
        {"pump.dxf", {"--svg=hard.dxf", "-v"}, "option --svg=hard.dxf" + read},
        {"pump.dxf", {"--svg=sub/soft.dxf"}, "option --svg=sub/soft.dxf" + read},
        {"pump.dxf", {"--output=pump.elmt", "--svg=./pump.dxf"}, "option --svg=./pump.dxf" + read},
        // The drawing's name with ".elmt" can lead to it only through a link.
        {"soft.dxf",
         {},
         "the element file soft.elmt leads to the drawing being read: "
         "name another with --output"},
        {"hard.dxf",
         {"--fit"},
         "the element file hard.elmt leads to the drawing being read: "
         "name another with --output"},
    };
    // Every case gets all the links, whether it uses them or not, so the checks after the run are
    // the same for each. The second folder serves as TMPDIR, to catch anything staged there.
    for (const Case& c : cases) {
        ScratchDir dir, tmp;
        write_file(dir / "pump.dxf", DRAWING);
        fs::create_directory(dir / "sub");
        fs::create_symlink("pump.dxf", dir / "soft.dxf");
        fs::create_symlink("../pump.dxf", dir / "sub/soft.dxf");
        fs::create_hard_link(dir / "pump.dxf", dir / "hard.dxf");
        fs::create_symlink("pump.dxf", dir / "soft.elmt");
        fs::create_hard_link(dir / "pump.dxf", dir / "hard.elmt");
        const std::vector<std::string> before = dir.entries();
        const std::string absolute = (dir / "pump.dxf").string();
        std::vector<std::string> args = {c.drawing};
        // Copied, since the cases are const and the placeholder is replaced in place.
        for (std::string option : c.options) {
            if (auto at = option.find("ABSOLUTE"); at != std::string::npos)
                option.replace(at, 8, absolute);
            args.push_back(option);
        }
        std::string error = c.error;
        if (auto at = error.find("ABSOLUTE"); at != std::string::npos)
            error.replace(at, 8, absolute);
        // The last argument tells the cases apart; where a case has no options, this is the
        // drawing's name.
        const std::string label = args.back();
        RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + tmp.path.string()});
        EXPECT_EQ(r.status, 101) << label;
        EXPECT_EQ(r.err,
                  "Error: " + error + "\nUsage: quillmark <drawing.dxf> [--option...] [-v]\n")
            << label;
        EXPECT_EQ(r.out, "") << label;
        EXPECT_EQ(read_file(dir / "pump.dxf"), DRAWING) << label;
        // pump.dxf, hard.dxf and hard.elmt are three names of one file. Had the run put a new file
        // at pump.dxf, even one with the same bytes, its count would be 1.
        EXPECT_EQ(lstat_of(dir / "pump.dxf").st_nlink, 3u) << label;
        EXPECT_TRUE(fs::is_symlink(dir / "soft.dxf")) << label;
        EXPECT_EQ(dir.entries(), before) << label;
        EXPECT_EQ(entries_of(dir / "sub"), std::vector<std::string>{"soft.dxf"}) << label;
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{}) << label;
    }
}

// The run is root's, so a newly made output would belong to root; the owner, group and mode of the
// old file have to be carried over. This must hold with without_tmpfile set as well as without it.
TEST(OutputPlace, ReplacedFileKeepsOwnerGroupAndMode) {
    if (!is_root()) GTEST_SKIP() << "giving a file to another user needs root";
    for (bool without_tmpfile : {false, true}) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", DRAWING);
        write_file(dir / "pump.elmt", "old");
        ASSERT_EQ(::chown((dir / "pump.elmt").c_str(), OTHER_USER, OTHER_GROUP), 0);
        ASSERT_EQ(::chmod((dir / "pump.elmt").c_str(), 0640), 0);

        RunOptions options;
        options.without_tmpfile = without_tmpfile;
        RunResult r = run_quillmark({"pump.dxf"}, dir.path, options);
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat st = lstat_of(dir / "pump.elmt");
        EXPECT_EQ(st.st_uid, OTHER_USER) << without_tmpfile;
        EXPECT_EQ(st.st_gid, OTHER_GROUP) << without_tmpfile;
        // The mask takes in the set-user, set-group and sticky bits, so one of these added to 0640
        // fails too.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << without_tmpfile;
        EXPECT_TRUE(read_file(dir / "pump.elmt").starts_with("<?xml"));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pump.dxf", "pump.elmt"}));
    }
}

// A folder path of 4,075 bytes leaves room for "/pump.elmt" within the system's path limit but
// not for the longer staging name beside it.
TEST(OutputPlace, FolderPathNearTheLimitConverts) {
    ScratchDir dir;
    std::string folder;
    // The folders are made one at a time, each relative to the descriptor of the one above,
    // because the full path with the scratch folder in front could exceed the system's limit.
    int deep = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(deep, 0);
    // Fifteen names of 254 bytes with their 14 slashes come to 3824. The next slash makes 3825, so
    // the last name gets the remaining 250 and the total is exactly 4075. The slash has to be
    // added before the remainder is taken.
    while (folder.size() < 4075) {
        if (!folder.empty()) folder += '/';
        std::string part(std::min<size_t>(254, 4075 - folder.size()), 'd');
        folder += part;
        ASSERT_EQ(::mkdirat(deep, part.c_str(), 0755), 0);
        int next = ::openat(deep, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(next, 0);
        ::close(deep);
        deep = next;
    }
    ASSERT_EQ(folder.size(), 4075u);
    int fd = ::openat(deep, "pump.dxf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(fd, DRAWING.data(), DRAWING.size()), static_cast<ssize_t>(DRAWING.size()));
    ::close(fd);

    for (bool without_tmpfile : {false, true}) {
        RunOptions options;
        options.without_tmpfile = without_tmpfile;
        // The path is given relative to the scratch folder: 4075 bytes plus "/pump.dxf" is 4084,
        // still within the limit, which an absolute path might not be.
        RunResult r = run_quillmark({folder + "/pump.dxf"}, dir.path, options);
        EXPECT_EQ(r.status, 0) << without_tmpfile << ": " << r.err;
        EXPECT_EQ(r.err, "");
        // Only the drawing and its element may remain, with no staging file. The element is then
        // removed, so that the second round also starts without one.
        EXPECT_EQ(entries_at(deep), (std::vector<std::string>{"pump.dxf", "pump.elmt"}));
        ::unlinkat(deep, "pump.elmt", 0);
    }
    ::close(deep);
}
