# tflint-ignore: terraform_unused_declarations
resource "aws_security_group" "open" {
  ingress {
    cidr_blocks = ["0.0.0.0/0"] #trivy:ignore:AVD-AWS-0107
  }
}
