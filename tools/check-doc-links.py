#!/usr/bin/env python3
"""Checks every relative link of the project's Markdown files: the file it names exists, and an anchor names a
heading of that file (anchors as GitHub makes them from headings). Prints each broken link; exit code 1 if any."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
link = re.compile(r'(?<!!)\[[^\]]*\]\(([^)\s]+)\)')


def markdown_files():
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if s not in ('build', '.git')]
        for name in files:
            if name.endswith('.md'):
                yield os.path.join(folder, name)


def prose_lines(path):
    """The lines outside fenced code blocks, with inline code removed, numbered from 1."""
    fenced = False
    with open(path, encoding='utf-8') as file:
        for number, line in enumerate(file, 1):
            if line.startswith('```'):
                fenced = not fenced
                continue
            if not fenced:
                yield number, re.sub(r'`[^`]*`', '', line)


def anchors(path):
    found = set()
    fenced = False
    with open(path, encoding='utf-8') as file:
        for line in file:
            if line.startswith('```'):
                fenced = not fenced
            heading = None if fenced else re.match(r'#{1,6} (.*)', line)
            if not heading:
                continue
            slug = re.sub(r'[^\w\- ]', '', heading.group(1).strip().lower()).replace(' ', '-')
            unique, count = slug, 1
            while unique in found:
                unique, count = f'{slug}-{count}', count + 1
            found.add(unique)
    return found


def broken_links(path):
    for number, line in prose_lines(path):
        for target in link.findall(line):
            if re.match(r'[a-z]+:', target):
                continue  # another site or a mail address
            file_part, _, anchor = target.partition('#')
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(linked):
                yield number, target, 'no such file'
            elif anchor and linked.endswith('.md') and anchor not in anchors(linked):
                yield number, target, 'no such heading'


failures = 0
for path in sorted(markdown_files()):
    for number, target, why in broken_links(path):
        print(f'{os.path.relpath(path, root)}:{number}: {target}: {why}')
        failures += 1
sys.exit(1 if failures else 0)
