#!/usr/bin/env python3
"""PUBLISH as the web sees it: the feed read by a real feed parser (Debian's
python3-feedparser), the page opened in a real headless browser (Debian's
chromium), on a sample board whose items were posted with the real binary.

    publish_web_test.py feed|page BELLCAST MKBOARD

Exit code 0 when every check holds, 1 when one fails, 77 (skipped) when the
parser or the browser is not installed - unless BELLCAST_REQUIRE_WEB_TOOLS is
set, as the test command sets it after installing them: then a missing tool
is a failure.
"""

import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
RECORD = 154

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def missing_tool(what):
    if os.environ.get("BELLCAST_REQUIRE_WEB_TOOLS"):
        print("FAILED: " + what + " is not installed (BELLCAST_REQUIRE_WEB_TOOLS is set)")
        sys.exit(1)
    print("SKIPPED: " + what + " is not installed")
    sys.exit(SKIP)


# ---------------------------------------------------------------------------
# The board


def run(args, cwd, expect=0):
    env = dict(os.environ, BELLCAST_DELAY_SCALE="0", TZ="UTC")
    done = subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != expect:
        print(done.stdout.decode("utf-8", "replace"))
        print(done.stderr.decode("utf-8", "replace"))
        raise SystemExit("%s ended with %d, not %d" % (args, done.returncode, expect))
    return done


def put_string(record, at, size, text):
    record[at] = len(text)
    record[at + 1:at + 1 + size] = text.ljust(size, b"\0")


class Board:
    """A sample board with six items posted by ADD, then dated and marked by hand."""

    # (title as CP437 bytes, read condition, date, time, deleted, deletion days, text lines)
    ITEMS = [
        (b"Welcome & <script>alert(1)</script>", b"s0", b"06/20/95", b"10:00", 0, 0,
         [b"|14YELLOW|07 plain |17|15 BLUE GROUND |16|07 end",
          b"Box \xc9\xcd\xcd\xbb caf\x82 na\x8bve \x84",
          b"Hello [HANDLE]!",
          b";PAUSE",
          b";DISPLAY secret",
          b";FILE secret.txt",
          b"<b>bold?</b> &amp; done"]),
        (b"Members only", b"s50", b"06/21/95", b"10:00", 0, 0, [b"For members."]),
        (b"Deleted item", b"s0", b"06/22/95", b"10:00", 1, 0, [b"Gone."]),
        (b"Expired item", b"s0", b"01/01/20", b"10:00", 0, 1, [b"Old."]),
        (b"Latest news", b"s0", b"06/23/95", b"10:00", 0, 0, [b"|12Red news."]),
        (b"Caf\x82 \xc9\xcd\xbb", b"s0", b"06/24/95", b"09:15", 0, 0, [b"Glyphs."]),
    ]
    PUBLIC = ["Café ╔═╗", "Latest news", "Welcome & <script>alert(1)</script>"]
    LEVEL_50 = ["Café ╔═╗", "Latest news", "Members only",
                "Welcome & <script>alert(1)</script>"]

    def __init__(self, bellcast, mkboard):
        self.bellcast = bellcast
        self.root = tempfile.mkdtemp(prefix="bellcast-web-")
        self.folder = os.path.join(self.root, "board")
        self.web = os.path.join(self.root, "web")
        os.mkdir(self.web)
        run([mkboard, self.folder], self.root)
        # Files the items name: never to be read into the page.
        for name in ("secret.txt", "SECRET.ANS", "SECRET.ASC"):
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(b"TOPSECRET\r\n")
        for k, (title, acs, _, _, _, _, lines) in enumerate(self.ITEMS):
            name = os.path.join(self.folder, "item%d.txt" % k)
            with open(name, "wb") as f:
                f.write(b"".join(line + b"\r\n" for line in lines))
            run([self.bellcast, "ADD", name, b'/T:"' + title + b'"', b"/S:" + acs], self.folder)
        index = os.path.join(self.folder, "BELLCAST.IDX")
        with open(index, "rb") as f:
            data = bytearray(f.read())
        for k, (_, _, date, time, deleted, days, _) in enumerate(self.ITEMS):
            record = data[k * RECORD:(k + 1) * RECORD]
            put_string(record, 98, 8, date)
            put_string(record, 107, 5, time)
            record[149] = deleted
            record[150] = days
            data[k * RECORD:(k + 1) * RECORD] = record
        with open(index, "wb") as f:
            f.write(bytes(data))

    def publish(self, *switches):
        run([self.bellcast, "PUBLISH", self.web] + list(switches), self.folder)
        with open(os.path.join(self.web, "index.html"), "rb") as f:
            page = f.read()
        with open(os.path.join(self.web, "news.atom"), "rb") as f:
            feed = f.read()
        left = sorted(set(os.listdir(self.web)) - {"index.html", "news.atom"})
        check(not left, "files left in the web folder: %s" % left)
        return page, feed

    def pack(self):
        run([self.bellcast, "PACK"], self.folder)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


# ---------------------------------------------------------------------------
# The feed


def check_feed(board):
    try:
        import feedparser
    except ImportError:
        missing_tool("python3-feedparser")

    page, feed = board.publish()
    parsed = feedparser.parse(feed)
    check(not parsed.bozo, "the feed parses without error: %r" % parsed.get("bozo_exception"))
    check(parsed.version == "atom10", "the feed is Atom 1.0, not %r" % parsed.version)
    check(parsed.feed.title == "The Sample Board", "feed title %r" % parsed.feed.get("title"))
    check(parsed.feed.id.startswith("urn:uuid:"), "feed id %r" % parsed.feed.get("id"))
    check(parsed.feed.updated == "1995-06-24T09:15:00+00:00",
          "feed updated is the newest posting: %r" % parsed.feed.get("updated"))
    titles = [e.title for e in parsed.entries]
    check(titles == Board.PUBLIC, "entry titles %r" % titles)
    dates = {"Café ╔═╗": (1995, 6, 24, 9, 15), "Latest news": (1995, 6, 23, 10, 0),
             "Welcome & <script>alert(1)</script>": (1995, 6, 20, 10, 0)}
    ids = [e.id for e in parsed.entries]
    check(len(set(ids)) == len(ids) and all(i.startswith("urn:uuid:") for i in ids),
          "entry ids unique urns: %r" % ids)
    for e in parsed.entries:
        check(e.author == "Samuel Sample", "%s: author %r" % (e.title, e.get("author")))
        check(tuple(e.updated_parsed[:5]) == dates.get(e.title),
              "%s: updated %r" % (e.title, e.get("updated")))
        check(len(e.content) == 1 and e.content[0].type == "text/html",
              "%s: one html content" % e.title)
        check(not e.get("links"), "%s: no link without /B:" % e.title)
    welcome = parsed.entries[2].content[0].value
    for text in ("YELLOW", "BLUE GROUND", "╔══╗ café naïve ä", "Hello Guest!",
                 "&lt;b&gt;bold?&lt;/b&gt; &amp;amp; done", "color: #FF5",
                 "background-color: #00A"):
        check(text in welcome, "the welcome entry shows %r: %s" % (text, welcome))
    for text in ("PAUSE", "DISPLAY", "FILE", "TOPSECRET", "<b>", "[HANDLE]"):
        check(text not in welcome, "the welcome entry hides %r" % text)
    check(b"TOPSECRET" not in page and b"Members only" not in feed and b"Deleted" not in feed
          and b"Expired" not in feed, "nothing but the public items appears")

    # A second run gives the same bytes; /S:50 adds the members' item.
    check(board.publish() == (page, feed), "a second run is byte for byte the same")
    _, members = board.publish("/S:50")
    check([e.title for e in feedparser.parse(members).entries] == Board.LEVEL_50,
          "/S:50 shows the members' item too")

    # /B: gives the feed its links.
    _, linked = board.publish("/B:https://bbs.example.org/news/")
    parsed_linked = feedparser.parse(linked)
    check(not parsed_linked.bozo, "the linked feed parses")
    check(parsed_linked.feed.link == "https://bbs.example.org/news/",
          "feed link %r" % parsed_linked.feed.get("link"))
    for e in parsed_linked.entries:
        check(e.link.startswith("https://bbs.example.org/news/#item-"), "entry link %r" % e.link)
    check([e.id for e in parsed_linked.entries] == ids, "the address changes no entry id")

    # PACK removes the deleted and expired items; every entry keeps its id.
    board.pack()
    _, packed = board.publish()
    after = feedparser.parse(packed)
    check([e.title for e in after.entries] == Board.PUBLIC, "the same entries after PACK")
    check([e.id for e in after.entries] == ids, "PACK keeps every entry id")
    check(after.feed.id == parsed.feed.id, "PACK keeps the feed's id")


# ---------------------------------------------------------------------------
# The page


class Dom(html.parser.HTMLParser):
    """What the browser's DOM holds: article titles, scripts, text."""

    def __init__(self):
        super().__init__()
        self.titles, self.article_ids, self.scripts, self.text = [], [], 0, []
        self.in_title = False

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.scripts += 1
        if tag == "article":
            self.article_ids.append(dict(attrs).get("id"))
        if tag == "h2":
            self.in_title = True
            self.titles.append("")

    def handle_endtag(self, tag):
        if tag == "h2":
            self.in_title = False

    def handle_data(self, data):
        self.text.append(data)
        if self.in_title:
            self.titles[-1] += data


def chromium_command():
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        missing_tool("chromium")
    profile = tempfile.mkdtemp(prefix="bellcast-chromium-")
    command = [browser, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # chromium refuses to run as root with its sandbox
    return command, profile


def browse(board, *switches):
    command, profile = chromium_command()
    url = "file://" + os.path.join(board.web, "index.html")
    try:
        dom = subprocess.run(command + ["--dump-dom", url], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=120, check=True).stdout
        shot = os.path.join(board.root, "shot.png")
        subprocess.run(command + ["--window-size=1000,900", "--screenshot=" + shot, url],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                       check=True, cwd=board.root)
        with open(shot, "rb") as f:
            png = f.read()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    parser = Dom()
    parser.feed(dom.decode("utf-8"))
    return parser, png


def png_pixels(png):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "PNG depth %d colour type %d" % (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def count(rows, colour, tolerance=0):
    return sum(1 for row in rows for p in row
               if all(abs(a - b) <= tolerance for a, b in zip(p, colour)))


def check_page(board):
    page, _ = board.publish()
    dom, png = browse(board)
    check(dom.titles == Board.PUBLIC, "the page's titles in order: %r" % dom.titles)
    check(dom.scripts == 0, "the DOM holds no script element")
    text = "".join(dom.text)
    for shown in ("╔══╗ café naïve ä", "Hello Guest!", "<b>bold?</b> &amp; done", "YELLOW",
                  "The Sample Board"):
        check(shown in text, "the page shows %r" % shown)
    for hidden in ("TOPSECRET", "Members only", "Deleted item", "Expired item", ";PAUSE",
                   "[HANDLE]"):
        check(hidden not in text, "the page hides %r" % hidden)
    check(b"<script" not in page.lower() and b"http" not in page and b"src=" not in page,
          "the page carries no script and loads nothing from outside")

    _, _, rows = png_pixels(png)
    yellow = count(rows, (0xFF, 0xFF, 0x55), 8)
    blue = count(rows, (0x00, 0x00, 0xAA))
    check(yellow >= 30, "the |14 word shows in bright yellow (%d pixels)" % yellow)
    check(blue >= 500, "the |17 ground shows in blue (%d pixels)" % blue)

    # Unchanged database, same bytes; after PACK the same articles under the same ids.
    again, _ = board.publish()
    check(again == page, "a second run is byte for byte the same")
    board.pack()
    board.publish()
    packed, _ = browse(board)
    check(packed.titles == Board.PUBLIC, "the same articles after PACK")
    check(packed.article_ids == dom.article_ids and all(dom.article_ids),
          "PACK keeps every article id: %r %r" % (dom.article_ids, packed.article_ids))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("feed", "page"):
        print(__doc__)
        return 2
    board = Board(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    try:
        (check_feed if sys.argv[1] == "feed" else check_page)(board)
    finally:
        board.remove()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
