// Package svc serves requests.
//
//nolint:revive // the package name stutters on purpose
package svc

import (
	"crypto/md5" // #nosec G501 -- a checksum, not a signature
	"fmt"
	"os/exec"
)

const fake = "//nolint:all #nosec //lint:ignore SA1 x NOSONAR"

var raw = `
//nolint:errcheck
/* #nosec */
`

// Handle runs the command.
//
//nolint:gocyclo,funlen // one switch over every verb
func Handle(verb string, args []string) error {
	switch verb {
	//nolint:gocritic
	case "run":
		//lint:ignore SA4006 the first value is a default
		cmd := exec.Command("sh",
			args...) // #nosec G204
		return cmd.Run()
	case "sum":
		_ = md5.New() // NOSONAR: not used for security
	}
	if _, err := fmt.Println(fake, raw); err != nil { //nolint:errcheck
		return err
	}
	return nil
}

//revive:disable:exported
func Exported() {}

//revive:enable:exported

//lint:ignore U1000 kept for the plugin API
func unused() {}
