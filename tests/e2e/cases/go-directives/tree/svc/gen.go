//lint:file-ignore ST1003 generated names

package svc

// #nosec
var Key_Value = "k" //nolint
