#!/usr/bin/python3
"""The link check on a small tree of its own: it must name every broken
link and anchor, and pass what is sound."""
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


class LinkCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        write(self.root, "docs/running.md", """\
            # Running and configuration
            ## On MariaDB, and several front ends
            ## Settings of `server.ini`
            ## Notes
            ## Notes
            ## Añadir una sección
            ```
            ## Not a heading: in a code block
            ```
            """)
        write(self.root, "ledger/README.md", "# ledger/\n\nBack to [the front page](../README.md).\n")
        write(self.root, "build/README.md", "[never read](missing.md)\n")
        write(self.root, "tests/fixtures/x/README.md", "[never read](missing.md)\n")

    def tearDown(self):
        self.dir.cleanup()

    def check(self, readme):
        write(self.root, "README.md", readme)
        problems, _ = check_links.broken_links(self.root)
        return problems

    def test_sound_links_pass(self):
        self.assertEqual(self.check("""\
            # Front
            ## Where to read next
            [a](docs/running.md), [b](docs/running.md#on-mariadb-and-several-front-ends),
            [c](docs/running.md#settings-of-serverini), [d](docs/running.md#notes-1),
            [e](docs/running.md#añadir-una-sección), [f](ledger/README.md), [g](ledger/),
            [h](#where-to-read-next), [i](https://example.invalid/x.md), [j](mailto:a@b.c),
            `[in code](nowhere.md)`

            ```
            [in a block](nowhere.md)
            ```
            [ref]: docs/running.md#notes
            """), [])

    def test_each_broken_link_is_named(self):
        cases = [
            ("[x](docs/missing.md)", "no such file"),
            ("[x](docs/running.md#on-mariadb)", "no heading"),
            ("[x](docs/running.md#not-a-heading-in-a-code-block)", "no heading"),
            ("[x](docs/running.md#notes-2)", "no heading"),
            ("[x](#nowhere)", "no heading"),
            ("[x](ledger/#top)", "not Markdown"),
            ("[x](/docs/running.md)", "absolute path"),
            ("[x](../outside.md)", "outside the tree"),
            ("![picture](docs/shot.png)", "no such file"),
            ("[x]: docs/gone.md", "no such file"),
        ]
        for link, why in cases:
            with self.subTest(link=link):
                line = link if link.startswith("[x]:") else "Text, then " + link
                problems = self.check("# Front\n\n" + line + "\n")
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("README.md:3:", problems[0])
                self.assertIn(why, problems[0])

    def test_a_subsystem_readme_is_checked_and_build_and_fixtures_are_not(self):
        write(self.root, "ledger/README.md", "# ledger/\n\n[the runner](../docs/running.md#gone)\n")
        problems = self.check("# Front\n")
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith("ledger/README.md:3:"), problems)
        self.assertNotIn("build/README.md", check_links.pages(self.root))
        self.assertNotIn("tests/fixtures/x/README.md", check_links.pages(self.root))


if __name__ == "__main__":
    unittest.main()
