import subprocess

TOKEN = "ghp_example"  # gitleaks:allow the fixture token is revoked
KEY = "AKIAEXAMPLE"  # pragma: allowlist secret
# pragma: allowlist nextline secret
PASSWORD = "example"
subprocess.call(cmd, shell=True)  # nosemgrep: python.lang.security.audit.subprocess-shell-true vetted input
x = 1  # noqa: E501 is a lint suppression, not listed
DB = "postgres://u:p@h/db"  # trufflehog:ignore
