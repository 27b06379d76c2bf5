// Prints the comment tokens HCL's own scanner (hclsyntax) finds in each file
// named, in comment_dump's form (path, line, column, end line, end column, raw
// text with its line feeds as \n), for bench/hcl_comments.sh to compare
// with the lexer's. Columns count characters, as hclsyntax's do.
package main

import (
	"fmt"
	"os"
	"strings"

	"github.com/hashicorp/hcl/v2"
	"github.com/hashicorp/hcl/v2/hclsyntax"
)

func main() {
	for _, path := range os.Args[1:] {
		src, err := os.ReadFile(path)
		if err != nil {
			continue
		}
		tokens, _ := hclsyntax.LexConfig(src, path, hcl.Pos{Line: 1, Column: 1, Byte: 0})
		for _, t := range tokens {
			if t.Type != hclsyntax.TokenComment {
				continue
			}
			raw := string(t.Bytes)
			// A line comment's token holds its line feed; the lexer's does not.
			raw = strings.TrimRight(raw, "\r\n")
			raw = strings.ReplaceAll(raw, "\\", "\\\\")
			raw = strings.ReplaceAll(raw, "\n", "\\n")
			fmt.Printf("%s\t%d\t%d\t%s\n", path, t.Range.Start.Line, t.Range.Start.Column, raw)
		}
	}
}
