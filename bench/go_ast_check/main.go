// Reads Go files the way Go's linters do (go/parser, go/ast) and prints, as
// JSON lines, what bench/go_ast_check.py compares with hushtally's report:
//   - every comment that holds a directive keyword: its lines and text;
//   - golangci-lint's //nolint ranges, built as its nolint filter builds
//     them (the comment group's lines, stretched over any node that begins
//     on the next line in the group's column);
//   - staticcheck's //lint:ignore lines (the first line of the node
//     ast.NewCommentMap attaches the directive's group to);
//   - gosec's #nosec reach (that node's lines and the group's).
//
// Usage: go run bench/go_ast_check/main.go FILE... (paths as given are
// printed). A file that does not parse is reported as such and skipped.
package main

import (
	"bufio"
	"encoding/json"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"regexp"
	"strings"
)

type record struct {
	Kind    string `json:"kind"` // comment, golangci-lint, staticcheck, gosec, parse-error
	Path    string `json:"path"`
	Line    int    `json:"line"`
	EndLine int    `json:"end_line,omitempty"`
	From    int    `json:"from,omitempty"`
	To      int    `json:"to,omitempty"`
	Text    string `json:"text,omitempty"`
}

var (
	keywords = regexp.MustCompile(`(?i)nolint|lint:|nosec|gosec:|revive:|nosonar|wordwarden`)
	nolintRe = regexp.MustCompile(`^nolint( |:|$)`)
	nosecRe  = regexp.MustCompile(`(?m)^[ \t]*#nosec`)
	out      = bufio.NewWriter(os.Stdout)
	encoder  = json.NewEncoder(out)
)

func emit(r record) {
	if err := encoder.Encode(r); err != nil {
		panic(err)
	}
}

// A range that runs to the end of the file.
const toEnd = 1 << 30

type inline struct {
	from, to, col int
	line          int // of the comment itself
}

// expander is golangci-lint's rangeExpander: a range whose group ends on
// the line before a node that begins in the group's column grows to the
// node's end.
type expander struct {
	fset   *token.FileSet
	ranges []inline
	to     map[int]int
}

func (e *expander) Visit(node ast.Node) ast.Visitor {
	if node == nil {
		return e
	}
	start := e.fset.Position(node.Pos())
	end := e.fset.Position(node.End()).Line
	if _, ok := node.(*ast.File); ok {
		end = toEnd
	}
	for i, r := range e.ranges {
		if r.to == start.Line-1 && start.Column == r.col && end > e.to[i] {
			e.to[i] = end
		}
	}
	return e
}

func check(path string) {
	fset := token.NewFileSet()
	file, err := parser.ParseFile(fset, path, nil, parser.ParseComments)
	if err != nil {
		emit(record{Kind: "parse-error", Path: path, Text: err.Error()})
		return
	}
	var ranges []inline
	for _, group := range file.Comments {
		start := fset.Position(group.Pos())
		end := fset.Position(group.End())
		for _, c := range group.List {
			if !keywords.MatchString(c.Text) {
				continue
			}
			emit(record{Kind: "comment", Path: path, Line: fset.Position(c.Pos()).Line,
				EndLine: fset.Position(c.End()).Line, Text: c.Text})
			if nolintRe.MatchString(strings.TrimLeft(c.Text, "/ ")) {
				ranges = append(ranges, inline{start.Line, end.Line, start.Column,
					fset.Position(c.Pos()).Line})
			}
		}
	}
	e := &expander{fset: fset, ranges: ranges, to: map[int]int{}}
	for i, r := range ranges {
		e.to[i] = r.to
	}
	ast.Walk(e, file)
	for i, r := range ranges {
		emit(record{Kind: "golangci-lint", Path: path, Line: r.line, From: r.from, To: e.to[i]})
	}

	for node, groups := range ast.NewCommentMap(fset, file, file.Comments) {
		nodeStart := fset.Position(node.Pos()).Line
		nodeEnd := fset.Position(node.End()).Line
		if _, ok := node.(*ast.File); ok {
			nodeEnd = toEnd
		}
		for _, group := range groups {
			for _, c := range group.List {
				line := fset.Position(c.Pos()).Line
				if strings.HasPrefix(c.Text, "//lint:ignore ") {
					emit(record{Kind: "staticcheck", Path: path, Line: line,
						From: nodeStart, To: nodeStart})
				} else if strings.HasPrefix(c.Text, "//lint:file-ignore ") {
					emit(record{Kind: "staticcheck", Path: path, Line: line,
						From: 1, To: toEnd})
				}
			}
			if !nosecRe.MatchString(group.Text()) {
				continue
			}
			from, to := fset.Position(group.Pos()).Line, fset.Position(group.End()).Line
			if nodeStart < from {
				from = nodeStart
			}
			if nodeEnd > to {
				to = nodeEnd
			}
			// The comment of the group that holds the tag at a line start.
			line := 0
			for _, c := range group.List {
				text := (&ast.CommentGroup{List: []*ast.Comment{c}}).Text()
				if nosecRe.MatchString(text) {
					line = fset.Position(c.Pos()).Line
					break
				}
			}
			emit(record{Kind: "gosec", Path: path, Line: line, From: from, To: to})
		}
	}
}

func main() {
	defer out.Flush()
	paths := os.Args[1:]
	if len(paths) == 1 && paths[0] == "-" {
		paths = nil
		scanner := bufio.NewScanner(os.Stdin)
		for scanner.Scan() {
			paths = append(paths, scanner.Text())
		}
	}
	for _, path := range paths {
		check(path)
	}
	fmt.Fprintln(os.Stderr, "go_ast_check: read", len(paths), "files")
}
